#include "game/weapons/shootter.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/step_pace.h"
#include "engine/input/input.h"
#include "engine/object/object.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "game/anim/transform_animations.h"
#include "game/pool/pool.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/speed_changer.h"
#include "game/weapons/barrel.h"
#include "game/weapons/bullet.h"
#include "game/weapons/effect_gun.h"
#include "game/weapons/gun_loader.h"
#include "game/zombies/hit_events.h"
#include "game/zombies/shot_recevied.h"
#include "game/zombies/zombies_behaviour.h"

namespace game {
namespace {

using engine::Vec3;

/// world units: the reach of the shot's casts and of the laser sight
constexpr float kShotReach = 200.f;
/// world units: the zombie cast's sphere, then the road-object cast's
constexpr float kZombieCastRadius = 0.3f;
constexpr float kRoadCastRadius = 0.2f;
/// seconds of the bullet's flight per world unit to its zombie
constexpr float kFlightPerUnit = 0.004f;
/// seconds a straight flight lasts beyond its zombie's hit
constexpr float kPastTheZombie = 0.5f;
/// the first-hit shot's bullet: world units a second of real time, as fast as the bullet camera can
/// trail it, and the longest flight in seconds of real time, which leaves a second of the slow motion
/// after the strike
constexpr float kSlowShotSpeed = 50.f;
constexpr float kSlowShotLongest = 2.f;
/// world units of the flame's reach along the line of fire
constexpr float kFlameReach = 30.f;
/// world units: the flame's cone around the line of fire, as the stream is drawn: its radius at the
/// muzzle, and what it gains per unit of reach (the stream's spread and its puffs' growing size)
constexpr float kFlameMouth = 0.15f;
constexpr float kFlameWidening = 0.15f;
/// a rocket's impulse per unit of car speed times the gear factor
constexpr float kLaunchFactor = 5.f;
/// the empty label's pulse: scale and seconds
constexpr float kPulseScale = 0.9f;
constexpr float kPulseTime = 0.33f;
/// rockets and grenades that come with the first collected bullets
constexpr int kExtraAllowance = 10;
constexpr engine::Color kEmptyColor{1.f, 0.f, 0.f, 1.f};

/// The object a collider stands for: its body's when it has one.
engine::Object& owner(engine::Collider& collider) {
    if (engine::RigidBody* body = collider.attachedRigidBody()) return body->object();
    return collider.object();
}

/// The object a cast struck: its body's when it has one.
engine::Object& struckTransform(const engine::RaycastHit& hit) {
    return owner(*hit.collider);
}

/// Whether the collider reaches into the cone from `apex` along the unit vector `axis`: the point of it
/// nearest the cone's axis, found from its centre in two steps (close enough for the convex shapes of
/// the scene), lies within the cone's length and radius there.
bool inFlame(const engine::Collider& collider, const Vec3& apex, const Vec3& axis) {
    Vec3 p = collider.object().transformPoint(collider.center());
    for (int i = 0; i < 2; ++i) {
        const float along = std::clamp(glm::dot(p - apex, axis), 0.f, kFlameReach);
        p = collider.closestPoint(apex + axis * along);
    }
    const float along = glm::dot(p - apex, axis);
    if (along < 0.f || along > kFlameReach) return false;
    return glm::length(p - apex - axis * along) <= kFlameMouth + along * kFlameWidening;
}

/// Whether a touch could press one of these controls now: shown, enabled and interactable.
bool takesTouches(const std::vector<engine::Ref<engine::Button>>& controls) {
    for (const auto& control : controls)
        if (const engine::Button* b = control.get(); b && b->isActiveAndEnabled() && b->interactable)
            return true;
    return false;
}

}  // namespace

void Shootter::onStart() {
    if (bulletText) intialColor = bulletText->color;
    if (bajukaText) bajukaIntialColor_ = bajukaText->color;
    pool = Pool::ins;
    laser = object().getComponent<engine::LineRenderer>();
    if (laser) laserColor_ = laser->color;
    _startThings();
}

void Shootter::_startThings() {
    // a new run's first hit plays its shot: no flag and no reset carried over from the last run
    firstHit = false;
    if (effect) effect->cancelFirstHitReset();
    effectInprogress = false;
    if (bulletText) bulletText->color = intialColor;
    // a run starts with both labels in their own colour, whatever the last run left
    if (bajukaText) bajukaText->color = bajukaIntialColor_;
    bajukaInGameCount = bajukaAlloted;
    showCount(bajukaText, bajukaInGameCount);
    bulletInGameCount = bulletsAlloted;
    showCount(bulletText, bulletInGameCount);
    if (loader) {
        loader->LoadBullet();
        loader->LoadBajuka();
        loader->FullFireSetup();
    }
}

void Shootter::lateUpdate() {
    const engine::Input& in = engine::input();
    if (in.getKeyDown(engine::Key::LeftControl) && takesTouches(shootControls)) Shoot();
    if (in.getKeyDown(engine::Key::LeftShift) && takesTouches(launcherControls)) ShootLauncher();

    if (laser) drawLaser();
}

void Shootter::drawLaser() {
    const Vec3 origin = object().position();
    const Vec3 forward = object().forward();
    // The bullet flies to the zombie zone the shot strikes, else on to what the road-object cast meets.
    // The line stays on the line of fire, to the centre of the cast's sphere where it strikes.
    engine::RaycastHit hit;
    const bool onZombie = castZombies(hit);
    if (!onZombie && !castRoadObjects(hit)) hit = engine::RaycastHit{};
    laserHit = hit;
    laser->setPosition(0, origin);
    laser->setPosition(1, origin + forward * (hit.collider ? hit.distance : kShotReach));
    laser->color = onZombie ? laserOnZombie : laserColor_;
}

bool Shootter::castZombies(engine::RaycastHit& hit) const {
    return engine::Physics::sphereCast(object().position(), kZombieCastRadius, object().forward(), hit,
                                       kShotReach, zombieHitPoint);
}

bool Shootter::castRoadObjects(engine::RaycastHit& hit) const {
    return engine::Physics::sphereCast(object().position(), kRoadCastRadius, object().forward(), hit,
                                       kShotReach, roadObjects);
}

void Shootter::Shoot() {
    if (effectInprogress) return;
    if (!loadedBullet) {
        if (loader) loader->LoadBullet();
        return;
    }
    if (bulletInGameCount <= 0) {
        if (audios && emptyFire) audios->playOneShot(emptyFire);
        flagEmpty(bulletText);
        return;
    }
    --bulletInGameCount;
    showCount(bulletText, bulletInGameCount);

    engine::Object& bullet = *loadedBullet;
    bullet.setActive(true);
    if (effect) {
        if (shellPos) effect->callShell(*shellPos, bulletTravelTime);
        effect->fireMuzzle();
    }
    zombieCast(bullet);
    roadObjectCast();

    bullet.setParent(nullptr, true);
    if (loader) loader->LoadBullet();
}

void Shootter::zombieCast(engine::Object& bullet) {
    Bullet* flight = bullet.getComponent<Bullet>();
    engine::RaycastHit hit;
    const bool found = castZombies(hit);
    objectHit = hit;
    if (!found) {
        if (flight) flight->ShootSelf(bulletSpeed, bulletTravelTime);
        return;
    }
    const bool slowShot = !firstHit && !(car && car->WallBreakingEffect);
    const float distance = glm::distance(hit.point, bullet.position());
    // The first-hit shot's camera trails its bullet: at the usual pace the bullet struck in a tenth of a
    // second, long before the camera got there, and the hit (its "Head Shots !!!" with it) came before
    // the player saw the bullet arrive. It flies at a pace the camera keeps up with, and strikes then.
    const float delay =
        slowShot ? std::min(distance / kSlowShotSpeed, kSlowShotLongest) : distance * kFlightPerUnit;
    if (engine::Object* zone = hit.object()) {
        if (auto* received = zone->getComponent<ShotRecevied>()) {
            reportHit(Hit::By::Bullet, *zone, received->zombie.get(), hitZone(received->part));
            received->bulletRecevied(hit.point, delay);
        } else {
            reportHit(Hit::By::Bullet, *zone);
        }
    }
    if (!slowShot) {
        if (flight) flight->ShootSelf(bulletSpeed, delay + kPastTheZombie);
    } else {
        if (flight) flight->ShootSelf(hit.point, delay);
        if (effect) effect->bulletEffect();
    }
    firstHit = true;
}

void Shootter::roadObjectCast() {
    engine::RaycastHit hit;
    const bool found = castRoadObjects(hit);
    objectHit = hit;
    engine::Object* struckCollider = found ? hit.object() : nullptr;
    if (!struckCollider) return;
    engine::Object& struck = struckTransform(hit);
    if (struckCollider->compareTag("Barrel") || struckCollider->compareTag("Blocker") ||
        struckCollider->compareTag("Road") || struckCollider->compareTag("Bricks"))
        reportHit(Hit::By::Bullet, *struckCollider);
    if (struckCollider->compareTag("Barrel")) {
        struckCollider->sendMessage("bulletHit");
    } else if (struckCollider->compareTag("Blocker")) {
        engine::log::info("Getting in here");
        if (effect) effect->HoleEffect(hit, 0.f, &struck);
        struckCollider->sendMessage("bulletHit", engine::ObjectRef(struck));
    } else if (struckCollider->compareTag("Road")) {
        if (effect) effect->HoleEffect(hit, 90.f, nullptr);
    } else if (struckCollider->compareTag("Bricks")) {
        if (effect) effect->HoleEffect(hit, 0.f, &struck);
    }
}

void Shootter::ShootLauncher() {
    if (effectInprogress) return;
    if (audios && throughGrenade) audios->playOneShot(throughGrenade);
    if (engine::Object* rocket = loadedBajuka.get()) {
        if (bajukaInGameCount <= 0) {
            flagEmpty(bajukaText);
            return;
        }
        --bajukaInGameCount;
        showCount(bajukaText, bajukaInGameCount);
        rocket->setActive(true);
        rocket->setParent(nullptr, true);
        if (auto* body = rocket->getComponent<engine::RigidBody>()) {
            const float carSpeed = car ? car->speed : 0.f;
            const float gear = sc ? sc->speedChanger : 1.f;
            body->addForce(object().forward() * carSpeed * gear * kLaunchFactor, engine::ForceMode::Impulse);
        }
    }
    if (loader) loader->LoadBajuka();
}

void Shootter::fireButtonDown() {
    if (loader) {
        loader->StopPowerFireUp();
        // a spent gauge ends its drain at once: the flame stays out
        if (!loader->draining()) return;
    }
    if (effect) effect->OnFireWeapon();
    stopRoutine("_FireEveryBody");
    startRoutine("_FireEveryBody", _FireEveryBody());
}

void Shootter::fireButtonUp() {
    stopRoutine("_FireEveryBody");
    if (loader) loader->_StartFirePower();
    if (effect) effect->OffFireWeapon();
}

void Shootter::GameOver() {
    stopRoutine("_FireEveryBody");
    if (loader) loader->stopAllFireThings();
    if (effect) effect->stopAllFireThings();
}

engine::Routine Shootter::_FireEveryBody() {
    while (true) {
        co_await engine::nextFrame();
        const Vec3 apex = object().position();
        const Vec3 axis = object().forward();
        // Everything the drawn cone reaches burns, not only what lies on its centre line, which runs
        // above the heads of the zombies on the road; the default mask, as a ray cast has.
        engine::Physics::overlapSphere(apex, kFlameReach + kFlameMouth + kFlameReach * kFlameWidening,
                                       fireFound_);
        for (engine::Collider* collider : fireFound_) {
            engine::Object& o = collider->object();
            if (!(o.compareTag("Zombie") || o.compareTag("Barrel")) || !inFlame(*collider, apex, axis))
                continue;
            // a hit zone stands for its zombie, as a barrel's collider for its barrel: found through the
            // body the collider belongs to
            engine::Object& struck = owner(*collider);
            if (auto* zombie = struck.getComponent<ZombiesBehaviour>()) {
                if (zombie->currentHealth() <= 0) continue;  // burning already, or a corpse
                reportHit(Hit::By::Flame, o, zombie);
                zombie->lightUp();
                continue;
            }
            if (auto* barrel = struck.getComponent<Barrel>(); barrel && barrel->armed()) {
                reportHit(Hit::By::Flame, o);
                barrel->bulletHit();
            }
        }
    }
}

void Shootter::bulletsCollected(int bulletsNumber) {
    startRoutine("AddBullet", AddBullet(bulletsNumber));
}

engine::Routine Shootter::AddBullet(int bulletsNumber) {
    int allowance = kExtraAllowance;
    // a bullet every 60th of a second of real time, several in a long frame
    engine::StepPace pace(time().realTime());
    while (bulletsNumber > 0) {
        co_await engine::nextFrame();
        const int due = std::min(pace.take(time().realTime()), bulletsNumber);
        if (due <= 0) continue;
        bulletInGameCount += due;
        bulletsNumber -= due;
        showCount(bulletText, bulletInGameCount);
        if (const int extras = std::min(due, allowance); extras > 0) {
            allowance -= extras;
            grenadeInGameCount += extras;
            bajukaInGameCount += extras;
            showCount(bajukaText, bajukaInGameCount);
            showCount(grenadeText, grenadeInGameCount);
        }
    }
}

void Shootter::showCount(const engine::Ref<engine::TextLabel>& label, int count) {
    if (label) label->setText(std::to_string(count));
}

void Shootter::flagEmpty(const engine::Ref<engine::TextLabel>& label) {
    if (!label) return;
    label->color = kEmptyColor;
    if (engine::Object* panel = label->object().parent(); panel && TransformAnimations::ins)
        TransformAnimations::ins->tweenObj(*panel, kPulseScale, kPulseTime);
}

}  // namespace game
