#include "app/autoplay/autoplay.h"

#include <algorithm>
#include <cmath>

#include "app/autoplay/autoplay_steering.h"
#include "content/shown_screen.h"
#include "engine/core/portable_math.h"
#include "engine/object/world.h"
#include "game/flow/manager.h"
#include "game/flow/scenes.h"
#include "game/flow/training_step.h"
#include "game/flow/training_system.h"
#include "game/flow/ui_typewriter.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/speed_changer.h"

namespace app {
namespace {

using engine::Key;
using engine::Vec2;
using engine::Vec3;

// ---- tuning ------------------------------------------------------------------------------------------
/// real seconds on the start screen before Start is pressed: the least, and the most added to it
constexpr double kStartWait = 1.0, kStartWaitSpread = 1.5;
/// opacity of the full-screen fade above which a screen is taken to be changing
constexpr float kStillFade = 0.02f;
/// real seconds between two presses of Start, so the fade after a press is not pressed through
constexpr double kStartRepeat = 4.0;
/// real seconds from a training message being typed out (and taking touches) to the tap that closes it
constexpr double kMessageRead = 0.5;
/// gears a run is driven in, from the first to the last inclusive; the run starts in the first
constexpr int kLowGear = 3, kHighGear = 5;
/// fuel barrels a run goes for, from none to this many: a run lasts a minute or a few, as a player's do
constexpr int kMostFuel = 3;
/// things the bot sees at most on a busy stretch of road; more only grow the lists once
constexpr std::size_t kThingRoom = 256;
/// shots still settling at once: one a kShotPause for kShotSettles, and rockets besides
constexpr std::size_t kRecentRoom = 16;
/// real seconds between two gear changes
constexpr double kGearPause = 0.4;
/// world units either way of the chosen position within which the car is left to go straight
constexpr float kSteerDeadBand = 0.3f;
/// share of the car's speed that goes sideways while a steering key is held: it heads for a point 10
/// units ahead and 5 across
constexpr float kSidewaysShare = 0.447f;
/// world units: an obstacle this close on every way is shot at, with a rocket while any is left
constexpr float kCornered = 32.f;
/// degrees the gun keeps within: pitch (down positive) and yaw either way, just inside its own bounds
constexpr Vec2 kAimBounds{9.5f, 58.f};
/// seconds: the gun turns by the share of a drag that a frame of this length gives, at every frame rate
constexpr float kAimTunedFrame = 1.f / 60.f;

/// where the gun rests when there is nothing to aim at: pitch and yaw, degrees
constexpr Vec2 kRestAim{2.f, 0.f};
/// degrees from the rest direction at which the aiming finger is lifted
constexpr float kRestReached = 1.f;
/// world units ahead of the car, by what is aimed at: the nearest and the farthest
constexpr float kZombieNear = 7.f, kZombieFar = 90.f;
constexpr float kFuelNear = 12.f, kFuelFar = 110.f;
constexpr float kBarrelNear = 15.f, kBarrelFar = 90.f;
constexpr float kWallNear = 25.f, kWallFar = 95.f;
/// world units ahead within which an obstacle is too close for a rocket's blast, and gets a bullet
constexpr float kRocketNear = 12.f;
/// world units ahead within which a zombie gets the flame rather than a bullet
constexpr float kFlameReach = 20.f;
/// world units ahead on the training ground: everything there stands close
constexpr float kTrainingNear = 4.f, kTrainingFar = 60.f;
/// bullets kept back for fuel barrels: below this, zombies and explosive barrels are left alone
constexpr int kBulletReserve = 10;
/// world units of miss the line of fire may have, by what is aimed at
constexpr float kZombieTolerance = 0.3f, kBarrelTolerance = 0.3f, kBlockerTolerance = 0.8f;
/// world units of miss for a head shot: the shot's sweep must meet the head before the shoulders
constexpr float kHeadTolerance = 0.15f;
/// world units ahead within which the gun goes for a zombie's head rather than its chest
constexpr float kHeadShotReach = 90.f;
constexpr float kWallTolerance = 1.2f;
/// real seconds between two shots, two rockets, and before a thing shot at is shot at again
constexpr double kShotPause = 0.22, kRocketPause = 0.8, kShotSettles = 0.5;
/// flame gauge, spent share: no flame from this on; a spent gauge is used again once back below this
constexpr float kFlameSpent = 0.95f, kFlameRecharged = 0.5f;
/// world units a thing, or the car, moves at most between two looks, and degrees the car turns: a longer
/// jump is a lay-out anew
constexpr float kMostThingMove = 2.f, kMostCarMove = 30.f, kMostCarTurn = 10.f;

/// When a shot taken `now` counts as taken for the pause before the next: a pause after the last one's,
/// when the frame came late for it, so that a long frame's fire keeps the pace of a short one's.
double paced(double last, double pause, double now, double frame) {
    return std::max(last + pause, now - frame);
}

bool ahead(const Thing& t, const Vec3& car, float nearest, float farthest) {
    const float forward = t.position.z - car.z;
    return forward >= nearest && forward <= farthest;
}

float distanceAhead(const Thing& t, const Vec3& car) {
    return t.position.z - car.z;
}

/// The share of a drag the gun turns by this frame, as the gun works it out.
float aimStep(const engine::Time& clock, float aimSpeed) {
    return engine::clamp01(kAimTunedFrame * clock.timeScale() * aimSpeed);
}

}  // namespace

Autoplay::Autoplay(const content::SceneRefs& refs, engine::Input& input, uint64_t seed)
    : refs_(refs), hand_(input), state_(seed ^ 0x9e3779b97f4a7c15ull) {
    // room for the busiest road up front: the bot's lists first fill in the middle of a run
    sight_.things.reserve(kThingRoom);
    obstacles_.reserve(kThingRoom);
    obstacleThings_.reserve(kThingRoom);
    recentShots_.reserve(kRecentRoom);
    lastSeen_.reserve(kThingRoom);
    seen_.reserve(kThingRoom);
    fuelShot_.reserve(kMostFuel + 1);
}

double Autoplay::whim() {
    // splitmix64: a few draws a run, none of them the game's
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

void Autoplay::beginFrame(engine::World& world) {
    hand_.beginFrame();
    const double now = world.time().realTime();
    using content::ShownScreen;
    const ShownScreen screen = content::shownScreen(refs_);
    if (screen != ShownScreen::Start) startDue_ = -1;
    if (screen != ShownScreen::Training) messageSeen_ = -1;

    switch (screen) {
        case ShownScreen::Start:
            enter(Mode::Idle);
            onStartScreen(world, now);
            break;
        case ShownScreen::Training:
            onTraining(world, now);
            break;
        case ShownScreen::Game:
            onRoad(world, now);
            break;
        case ShownScreen::None:
            enter(Mode::Idle);
            break;
    }
}

void Autoplay::enter(Mode mode) {
    if (mode == mode_) return;
    hand_.releaseAll();
    mode_ = mode;
    lastSeen_.clear();
    lastFrame_ = 0;
    flameHeld_ = false;
    steerDirection_ = 0;
    if (mode != Mode::Road) return;
    const int gears = kHighGear - kLowGear + 1;
    runGear_ = kLowGear + std::min(gears - 1, static_cast<int>(whim() * gears));
    fuelWanted_ = std::min(kMostFuel, static_cast<int>(whim() * (kMostFuel + 1)));
    fuelShot_.clear();
    if (const game::CarController* car = refs_.car.get()) laneTarget_ = car->carPosition().x;
}

void Autoplay::onStartScreen(engine::World& world, double now) {
    const game::Manager* manager = refs_.manager.get();
    if (!manager || manager->sceneChanging) return;
    // a screen that is fading out is on its way somewhere (the training, say): not a moment to press
    const game::Scenes* scenes = refs_.scenes.get();
    const engine::Image* fade = scenes ? scenes->imageBlackOutStart.get() : nullptr;
    if (fade && fade->color.a > kStillFade) {
        startDue_ = -1;
        return;
    }
    if (startDue_ < 0) startDue_ = now + kStartWait + kStartWaitSpread * whim();
    if (now < startDue_ || now - lastStart_ < kStartRepeat) return;
    if (hand_.tapControl(world, "Start")) lastStart_ = now;
}

void Autoplay::onTraining(engine::World& world, double now) {
    const game::TrainingSystem* training = refs_.training.get();
    const game::Manager* manager = refs_.manager.get();
    // once the training has handed over, the real run is on its way
    if (!training || !training->isActiveAndEnabled() || (manager && manager->sceneChanging))
        return enter(Mode::Idle);
    enter(Mode::Training);
    // A step's message is read to its end and closed before its object is dealt with, as a player would.
    if (training->panel && training->panel->activeSelf()) {
        hand_.liftAim();
        releaseSteering();
        if (!training->takeinput) return;
        const game::UI_Typewriter* typing = training->typewriter.get();
        if (typing && typing->isRoutineRunning("ShowText")) return;
        if (messageSeen_ < 0) messageSeen_ = now;
        if (now - messageSeen_ >= kMessageRead && hand_.tapControl(world, "Message")) messageSeen_ = -1;
        return;
    }
    // a step about a control: the bot uses it as the text asks
    const game::TrainingStep* step = nullptr;
    for (const engine::ObjectRef& e : training->elements)
        if (const engine::Object* o = e.get(); o && o->activeInHierarchy())
            if (const auto* s = o->getComponent<game::TrainingStep>(); s && !s->done()) step = s;
    if (step && step->kind == game::TrainingStep::Kind::Steer) {
        // steered as the text asks, towards the roomier side, until the step has seen enough
        if (steerDirection_ == 0) {
            const game::CarController* car = refs_.car.get();
            steerDirection_ = car && car->object().position().x > 0.f ? -1 : 1;
            hand_.holdKey(steerDirection_ < 0 ? Key::A : Key::D, true);
        }
        return;
    }
    releaseSteering();
    if (step && step->kind == game::TrainingStep::Kind::FlameHeld) return holdFlame(world, true);
    if (flameHeld_) holdFlame(world, false);
    if (step && step->kind == game::TrainingStep::Kind::GearChange) {
        if (now - lastGearChange_ >= kGearPause) {
            hand_.tapKey(Key::W);
            lastGearChange_ = now;
        }
        return;
    }
    look(refs_, true, sight_);
    if (!sight_.ready) return;
    lead(world);
    aimRate_ = aimStep(world.time(), sight_.aimSpeed);
    useWeapon(world, chooseTarget(nullptr, true, now), true, now);
}

void Autoplay::onRoad(engine::World& world, double now) {
    const game::Manager* manager = refs_.manager.get();
    const game::CarController* car = refs_.car.get();
    if (!manager || !car || manager->sceneChanging || car->runEnded()) return enter(Mode::Idle);
    enter(Mode::Road);
    look(refs_, false, sight_);
    if (!sight_.ready) return;
    lead(world);
    aimRate_ = aimStep(world.time(), sight_.aimSpeed);
    const Thing* cornered = steer(world.time().deltaTime());
    shiftGears(now);
    useWeapon(world, chooseTarget(cornered, false, now), false, now);
}

void Autoplay::releaseSteering() {
    if (steerDirection_ == 0) return;
    hand_.holdKey(Key::A, false);
    hand_.holdKey(Key::D, false);
    steerDirection_ = 0;
}

const Thing* Autoplay::steer(float frame) {
    obstacles_.clear();
    obstacleThings_.clear();
    for (const Thing& t : sight_.things) {
        if (t.kind == ThingKind::Zombie || t.kind == ThingKind::Wall) continue;
        obstacles_.push_back({t.position.x, t.position.z, t.halfWidth, t.halfDepth});
        obstacleThings_.push_back(&t);
    }
    const SteeringChoice choice = chooseLane(sight_.car.x, sight_.car.z, laneTarget_, obstacles_);
    laneTarget_ = choice.x;
    // A key let go takes effect after this frame's move, which still goes sideways: within a frame's
    // sideways move of the chosen position the car is left to arrive, or a long frame would carry it past
    // and the next one back, a lane change each frame.
    const game::CarController* car = refs_.car.get();
    const float carried = car ? car->travelSpeed() * kSidewaysShare * frame : 0.f;
    const float band = std::max(kSteerDeadBand, carried);
    int direction = 0;
    if (laneTarget_ - sight_.car.x > band) direction = 1;
    if (sight_.car.x - laneTarget_ > band) direction = -1;
    if (direction != steerDirection_) {
        // let go first: a key going down this frame wins over the other one going up
        hand_.holdKey(Key::A, direction < 0);
        hand_.holdKey(Key::D, direction > 0);
        steerDirection_ = direction;
    }
    if (choice.firstObstacle >= 0 && choice.clearFor < kCornered)
        return obstacleThings_[std::size_t(choice.firstObstacle)];
    return nullptr;
}

void Autoplay::shiftGears(double now) {
    const game::SpeedChanger* gears = refs_.speed.get();
    if (!gears || gears->gear() >= runGear_ || now - lastGearChange_ < kGearPause) return;
    hand_.tapKey(Key::W);
    lastGearChange_ = now;
}

void Autoplay::lead(const engine::World& world) {
    // The shot flies at the end of this frame's work, after the car's move and the physics steps that walk
    // the zombies. At 60 frames a second that is a fraction of a unit; at a third of a second the car
    // comes several units nearer, and a line of fire laid at the start of the frame passes over the head.
    const float frame = world.time().deltaTime();
    const float share = lastFrame_ > 0.f ? frame / lastFrame_ : 0.f;
    seen_.clear();
    for (Thing& t : sight_.things) {
        seen_.push_back({t.object, t.position});
        const auto it = std::find_if(lastSeen_.begin(), lastSeen_.end(),
                                     [&](const Seen& s) { return s.object == t.object; });
        if (it == lastSeen_.end() || share <= 0.f) continue;
        const Vec3 moved = t.position - it->position;
        if (glm::length(moved) > kMostThingMove) continue;
        t.aimPoint += moved * share;
        t.headPoint += moved * share;
    }
    std::swap(lastSeen_, seen_);
    const Vec3 carMoved = sight_.car - lastCar_;
    if (share > 0.f && glm::length(carMoved) <= kMostCarMove) sight_.fireOrigin += carMoved * share;
    // the car's lane-change yaw turns after the gun has taken this frame's drag, and the gun with it
    const float turned = sight_.carYaw - lastCarYaw_;
    carTurn_ = share > 0.f && std::fabs(turned) <= kMostCarTurn ? turned * share : 0.f;
    lastCar_ = sight_.car;
    lastCarYaw_ = sight_.carYaw;
    lastFrame_ = frame;
}

bool Autoplay::reachable(const Vec3& point) const {
    const Vec2 a = pitchYawTowards(sight_.fireOrigin, point);
    return std::fabs(a.x) <= kAimBounds.x && std::fabs(a.y) <= kAimBounds.y;
}

bool Autoplay::shotRecently(const engine::Object* o, double now) const {
    return std::any_of(recentShots_.begin(), recentShots_.end(),
                       [&](const Recent& r) { return r.object == o && now - r.at < kShotSettles; });
}

Autoplay::Target Autoplay::chooseTarget(const Thing* cornered, bool training, double now) const {
    const Vec3& car = sight_.car;
    auto within = [&](const Thing& t, float nearest, float farthest) {
        return training ? ahead(t, car, kTrainingNear, kTrainingFar) : ahead(t, car, nearest, farthest);
    };
    auto usable = [&](const Thing& t) { return reachable(t.aimPoint) && !shotRecently(t.object, now); };

    // A wall is broken from afar with a rocket: aimed straight ahead, where it stands widest.
    if (!training && sight_.rockets > 0 && now - lastRocket_ >= kRocketPause)
        for (const Thing& t : sight_.things)
            if (t.kind == ThingKind::Wall && within(t, kWallNear, kWallFar)) {
                const Vec3 point(car.x, t.aimPoint.y, t.position.z);
                if (reachable(point)) return {&t, Weapon::Rocket, point, kWallTolerance};
            }
    if (cornered && reachable(cornered->aimPoint)) {
        if (sight_.rockets > 0 && distanceAhead(*cornered, car) > kRocketNear)
            return {cornered, Weapon::Rocket, cornered->aimPoint, kBlockerTolerance};
        if (sight_.bullets > 0)
            return {cornered, Weapon::Gun, cornered->aimPoint,
                    cornered->kind == ThingKind::Blocker ? kBlockerTolerance : kBarrelTolerance};
    }

    const Thing* fuel = nullptr;
    const Thing* zombie = nullptr;
    const Thing* barrel = nullptr;
    const Thing* blocker = nullptr;
    auto nearer = [&](const Thing* best, const Thing& t) {
        return !best || distanceAhead(t, car) < distanceAhead(*best, car);
    };
    for (const Thing& t : sight_.things) {
        if (!usable(t)) continue;
        switch (t.kind) {
            case ThingKind::FuelBarrel:
                if (within(t, kFuelNear, kFuelFar) && nearer(fuel, t)) fuel = &t;
                break;
            case ThingKind::Zombie:
                if (within(t, kZombieNear, kZombieFar) && nearer(zombie, t)) zombie = &t;
                break;
            case ThingKind::Barrel:
                if (within(t, kBarrelNear, kBarrelFar) && nearer(barrel, t)) barrel = &t;
                break;
            case ThingKind::Blocker:
                // on the road a blocker is steered round; the training one is there to be shot
                if (training && nearer(blocker, t)) blocker = &t;
                break;
            case ThingKind::Wall:
                break;
        }
    }
    const bool spare = sight_.bullets > (training ? 0 : kBulletReserve);
    const bool wantsFuel = static_cast<int>(fuelShot_.size()) < fuelWanted_;
    if (fuel && sight_.bullets > 0 && (wantsFuel || training))
        return {fuel, Weapon::Gun, fuel->aimPoint, kBarrelTolerance};
    if (zombie) {
        const bool close = !training && distanceAhead(*zombie, car) <= kFlameReach;
        const bool charged = sight_.flameSpent < (flameHeld_ ? kFlameSpent : kFlameRecharged);
        if (close && charged) return {zombie, Weapon::Flame, zombie->aimPoint, kZombieTolerance};
        if (spare) {
            // the head when it is near enough to hit, so that head shots (and their slow motion) happen
            if (distanceAhead(*zombie, car) <= kHeadShotReach && reachable(zombie->headPoint))
                return {zombie, Weapon::Gun, zombie->headPoint, kHeadTolerance};
            return {zombie, Weapon::Gun, zombie->aimPoint, kZombieTolerance};
        }
    }
    if (barrel && spare) return {barrel, Weapon::Gun, barrel->aimPoint, kBarrelTolerance};
    if (blocker) {
        if (sight_.rockets > 0) return {blocker, Weapon::Rocket, blocker->aimPoint, kBlockerTolerance};
        if (sight_.bullets > 0) return {blocker, Weapon::Gun, blocker->aimPoint, kBlockerTolerance};
    }
    return {};
}

void Autoplay::useWeapon(engine::World& world, const Target& target, bool training, double now) {
    std::erase_if(recentShots_, [&](const Recent& r) { return now - r.at >= kShotSettles; });
    if (!target.thing) {
        holdFlame(world, false);
        const Vec2 off = kRestAim - sight_.gunPitchYaw;
        if (std::max(std::fabs(off.x), std::fabs(off.y)) > kRestReached)
            hand_.aim(world, sight_.gunPitchYaw, kRestAim, aimRate_, kAimBounds);
        else
            hand_.rest(world);
        return;
    }
    const Vec2 wanted = pitchYawTowards(sight_.fireOrigin, target.aimPoint);
    // the drag turns the gun before the shot flies, in this frame, and the car's yaw after it
    const Vec2 turn(0.f, carTurn_);
    const Vec2 aimed = hand_.aim(world, sight_.gunPitchYaw, wanted - turn, aimRate_, kAimBounds) + turn;

    // how far from the aim point the line of fire passes when the shot flies
    const Vec2 off = wanted - aimed;
    const float error = glm::radians(std::max(std::fabs(off.x), std::fabs(off.y)));
    const float miss = glm::distance(sight_.fireOrigin, target.aimPoint) * engine::portable::tan(error);
    const bool onTarget = miss <= target.tolerance && !sight_.gunHeld;

    // once lit, the flame stays on while the gun follows its zombie
    holdFlame(world, target.weapon == Weapon::Flame && !training && (onTarget || flameHeld_));
    if (!onTarget) return;
    if (target.weapon == Weapon::Gun && now - lastShot_ >= kShotPause) {
        hand_.tapKey(Key::LeftControl);
        lastShot_ = paced(lastShot_, kShotPause, now, world.time().unscaledDeltaTime());
        recentShots_.push_back({target.thing->object, now});
        const engine::Object* o = target.thing->object;
        if (target.thing->kind == ThingKind::FuelBarrel &&
            std::find(fuelShot_.begin(), fuelShot_.end(), o) == fuelShot_.end())
            fuelShot_.push_back(o);
    } else if (target.weapon == Weapon::Rocket && now - lastRocket_ >= kRocketPause) {
        hand_.tapKey(Key::LeftShift);
        lastRocket_ = paced(lastRocket_, kRocketPause, now, world.time().unscaledDeltaTime());
        recentShots_.push_back({target.thing->object, now});
    }
}

void Autoplay::holdFlame(engine::World& world, bool wanted) {
    if (wanted == flameHeld_) return;
    if (wanted && !hand_.holdControl(world, "Flame", true)) return;
    if (!wanted) hand_.holdControl(world, "Flame", false);
    flameHeld_ = wanted;
}

}  // namespace app
