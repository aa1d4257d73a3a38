#include "game/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assert.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/object/object.h"
#include "engine/physics/colliders.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/settings_store.h"
#include "engine/render/mesh_renderer.h"
#include "game/camera/rotate_camera.h"
#include "game/vehicle/cam360.h"
#include "game/vehicle/speed_changer.h"
#include "game/world/building_handler.h"
#include "game/world/wall_maker.h"
#include "game/zombies/hit_events.h"
#include "game/zombies/missed_checker.h"
#include "game/zombies/zombies_behaviour.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;

constexpr const char* kSensitivityKey = "CarSensitivity";
/// units per second added per second of real time: 0.003 a frame at 60 frames a second, as it was tuned,
/// at every frame rate
constexpr float kSpeedIncrease = 0.18f;
/// world units ahead of the car of the point it heads for
constexpr float kLookAhead = 10.f;
/// world units either side of the road's centre line
constexpr float kRoadHalfWidth = 7.f;
/// world units of a lane change
constexpr float kLaneOffset = 5.f;
/// degrees of yaw of a lane change
constexpr float kLaneYaw = 7.5f;
/// seconds of the lane-change yaw turn
constexpr float kTurnTime = 0.33f;
/// g of sideways tilt that still counts as level
constexpr float kTiltDeadZone = 0.1f;
/// world units of offset per g of tilt, at sensitivity 1
constexpr float kTiltOffset = 25.f;
/// flare brightness per g of tilt
constexpr float kTiltFlare = 5.f;
/// degrees of yaw per g of tilt
constexpr float kTiltYaw = 15.f;
/// yaw easing rate under tilt, per second
constexpr float kTiltYawRate = 100.f;
/// pitch of the music and engine while the wall-breaking effect slows time
constexpr float kSlowPitch = 0.25f;
/// world units between the points of a move where the car looks for what it meets: half a frame's move at
/// 60 frames a second at top speed, and thinner than anything it can meet
constexpr float kSweepStep = 0.5f;
/// colliders the car's box can overlap at once, kept room for
constexpr std::size_t kMeetRoom = 64;

bool within(const engine::Object& o, const engine::Object& root) {
    for (const engine::Object* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

float lerpClamped(float a, float b, float t) {
    return a + (b - a) * engine::clamp01(t);
}

/// `from` moved `step` along the direction to `towards`. The point the car heads for stays ahead of it
/// by the same offset while it moves, so a long frame's move goes on past it, as the short moves of a fast
/// frame rate do.
Vec3 moveAlong(const Vec3& from, const Vec3& towards, float step) {
    const Vec3 delta = towards - from;
    const float distance = glm::length(delta);
    if (distance == 0.f) return from;
    return from + delta / distance * step;
}

}  // namespace

void CarController::onStart() {
    ENGINE_ASSERT(cameraSettings, "the car needs its camera rig (cameraSettings)");
    ENGINE_ASSERT(Cam360, "the car needs its wall-breaking turn (Cam360)");
    ENGINE_ASSERT(speedC, "the car needs its gears (speedC)");
    ENGINE_ASSERT(blastingCam, "the car needs its crash camera (blastingCam)");
    met_.reserve(kMeetRoom);
    touching_.reserve(kMeetRoom);
    ending_.reserve(kMeetRoom);
    passed_.reserve(kMeetRoom);
    intialsPos = object().position();
    audio = object().getComponent<engine::AudioSource>();
    auto& store = engine::settings();
    const float s = store.hasKey(kSensitivityKey) ? store.getFloat(kSensitivityKey, 1.f) : 1.f;
    CarSensitivity = s;
    if (CarSensitivitySlider) CarSensitivitySlider->setValue(s);
}

void CarController::intialSetup() {
    engine::Object& car = object();
    speedC->resetThings();
    car.setPosition(intialsPos);
    const Vec3 e = car.eulerAngles();
    car.setEulerAngles(Vec3(e.x, 0.f, e.z));
    const Vec3 p = car.position();
    car.setPosition(Vec3(0.f, p.y, p.z));
    engine::Object& crashCam = blastingCam->object();
    crashCam.setParent(&car);
    crashCam.setActive(false);
    crashCam.setPosition(Vec3(0.f));
    // The last crash's tumble must not carry into the next one.
    blastingCam->setVelocity(Vec3(0.f));
    blastingCam->setAngularVelocity(Vec3(0.f));
    cameraSettings->object().setActive(true);
    xOffset = 0;
    dead = false;
    stoppedByGameOver_ = false;
    standsOnSpot = false;
    speed = speedLimit.x;
    internalHandler = 1;
    heldBack_ = 0.f;
}

void CarController::update() {
    engine::Object& car = object();
    const float t = time().deltaTime();
    // min then max: a limit pair set the wrong way round holds the car at its start speed
    const float ramp = kSpeedIncrease * time().unscaledDeltaTime();
    speed = std::max(speedLimit.x, std::min(speed + ramp, speedLimit.y));

    const Vec3 p = car.position();
    const Vec3 target(p.x + xOffset, p.y, p.z + kLookAhead);
    const float factor = speedC ? speedC->speedChanger : 1.f;
    const float reach = t * speed * internalHandler * factor;
    // what a zombie run down or a wall held back is made up in the next frame; a halted car owes nothing
    if (!(reach > 0.f) || standsOnSpot) heldBack_ = 0.f;
    Vec3 next = moveAlong(p, target, reach + heldBack_);
    // standing, it moves only sideways, as fast as it would on the road
    if (standsOnSpot) next.z = p.z;
    if (next.x > kRoadHalfWidth)
        next.x = kRoadHalfWidth;
    else if (next.x < -kRoadHalfWidth)
        next.x = -kRoadHalfWidth;
    const Vec3 reached = firstMeeting(p, next);
    heldBack_ = glm::length(next - reached);
    car.setPosition(reached);
    tellPassings();

    const auto& in = engine::input();
    if (in.getKeyDown(Key::A) || in.getKeyDown(Key::Left))
        MoveLeft();
    else if (in.getKeyDown(Key::D) || in.getKeyDown(Key::Right))
        MoveRight();
    else if (in.getKeyUp(Key::A) || in.getKeyUp(Key::Left) || in.getKeyUp(Key::D) || in.getKeyUp(Key::Right))
        nutralizeDirection();

    const engine::Platform platform = in.platform();
    if (platform != engine::Platform::Android && platform != engine::Platform::IPhone) return;
    steerByTilt(t);
}

Vec3 CarController::firstMeeting(const Vec3& from, const Vec3& to) {
    passed_.clear();
    const float length = glm::length(to - from);
    if (!(length > 0.f)) return to;
    const engine::Object& car = object();
    const auto* box = car.getComponent<engine::BoxCollider>();
    if (!box || !box->enabled()) return to;
    const engine::Quat turn = car.rotation();
    const Vec3 scale = car.lossyScale();
    const Vec3 half = glm::abs(box->size() * scale) * 0.5f;
    const Vec3 offset = turn * (box->center() * scale);
    if (!(half.x > 0.f && half.y > 0.f && half.z > 0.f)) return to;

    // Only the colliders the physics step has not yet had the chance to report: what the box touched
    // where the move starts has met the car already (or will at this step), wherever the move ends. What
    // stops the car ends the move where the box first touches it; what it only drives through is noted,
    // and told of the passing once the move is made unless the box still touches it where the move ends
    // (the next step reports that one).
    const auto overlapsAt = [&](const Vec3& at, std::vector<engine::Collider*>& out) {
        engine::Physics::overlapBox(at + offset, half, turn, out, engine::kAllLayers);
    };
    bool startKnown = false;
    const auto holds = [](const std::vector<engine::Collider*>& set, engine::Collider* c) {
        return std::find(set.begin(), set.end(), c) != set.end();
    };
    const int steps = std::max(1, static_cast<int>(std::ceil(length / kSweepStep)));
    Vec3 end = to;
    for (int i = 1; i <= steps && end == to; ++i) {
        const Vec3 at = i == steps ? to : from + (to - from) * (float(i) / float(steps));
        overlapsAt(at, met_);
        for (engine::Collider* c : met_) {
            if (within(c->object(), car)) continue;
            const Meeting meeting = meetingOf(*c);
            if (meeting == Meeting::None) continue;
            if (!startKnown) {
                overlapsAt(from, touching_);
                startKnown = true;
            }
            if (holds(touching_, c)) continue;
            if (meeting == Meeting::Stops) {
                end = at;
                break;
            }
            if (std::find(passed_.begin(), passed_.end(), engine::Ref<engine::Collider>(c)) == passed_.end())
                passed_.emplace_back(c);
        }
    }
    if (passed_.empty()) return end;
    overlapsAt(end, ending_);
    std::erase_if(passed_, [&](const engine::Ref<engine::Collider>& c) { return holds(ending_, c.get()); });
    return end;
}

void CarController::tellPassings() {
    const auto* box = object().getComponent<engine::BoxCollider>();
    // a hook may take a later one out of the scene: the references then read as null
    for (const auto& c : passed_)
        if (box && c) engine::Physics::passedThrough(*box, *c);
    passed_.clear();
}

CarController::Meeting CarController::meetingOf(const engine::Collider& c) const {
    const engine::Object& o = c.object();
    if (c.isTrigger()) {
        if (!WallBreakingEffect && o.compareTag("Bricks") && o.getComponent<WallMaker>())
            return Meeting::Stops;
        // the buildings that sink as the car passes, and a zombie's miss line
        if (o.getComponent<BuildingHandler>() || o.getComponent<MissedChecker>()) return Meeting::Notices;
        return Meeting::None;
    }
    // A collision contact needs a body that is not kinematic: the car's own is.
    const engine::RigidBody* body = c.attachedRigidBody();
    if (!body || body->isKinematic()) return Meeting::None;
    if (o.compareTag("Blocker") || o.compareTag("Barrel")) return Meeting::Stops;
    if (o.compareTag("Zombie")) {
        // one standing is run down at the car's front; a corpse is driven over
        const auto* zombie = body->object().getComponent<ZombiesBehaviour>();
        return zombie && zombie->canWalk ? Meeting::Stops : Meeting::Notices;
    }
    return Meeting::None;
}

void CarController::steerByTilt(float t) {
    const float a = engine::input().acceleration().x;
    float yaw = signedYaw();
    if (std::fabs(a) > kTiltDeadZone) {
        xOffset = CarSensitivity * a * kTiltOffset;
        lightFlares(std::fabs(a) * kTiltFlare);
        setYaw(lerpClamped(yaw, a * kTiltYaw, t * kTiltYawRate));
    } else {
        xOffset = 0;
        if (speedC->l1) speedC->l1->setEnabled(false);
        if (speedC->l2) speedC->l2->setEnabled(false);
        setYaw(lerpClamped(yaw, 0.f, t * kTiltYawRate));
        if (speedC->l1) speedC->l1->brightness = 0;
        if (speedC->l2) speedC->l2->brightness = 0;
    }
}

void CarController::MoveLeft() {
    if (xOffset == -kLaneOffset) return;
    lightFlares(1.f);
    xOffset = -kLaneOffset;
    turnTo(-kLaneYaw);
}

void CarController::MoveRight() {
    if (xOffset == kLaneOffset) return;
    lightFlares(1.f);
    xOffset = kLaneOffset;
    turnTo(kLaneYaw);
}

void CarController::nutralizeDirection() {
    if (xOffset == 0) return;
    speedC->startRoutine("disableFlare", speedC->disableFlare());
    xOffset = 0;
    turnTo(0.f);
}

void CarController::turnTo(float targetAngle) {
    stopRoutine("_rotatePlayer");
    startRoutine("_rotatePlayer", _rotatePlayer(targetAngle));
}

engine::Routine CarController::_rotatePlayer(float targetAngle) {
    float timer = 0;
    const float start = signedYaw();
    while (timer <= kTurnTime) {
        setYaw(lerpClamped(start, targetAngle, ac.evaluate(timer / kTurnTime)));
        timer += time().deltaTime();
        co_await engine::nextFrame();
    }
    setYaw(targetAngle);
}

void CarController::OnChangeSlider() {
    if (!CarSensitivitySlider) return;
    CarSensitivity = CarSensitivitySlider->value();
    // kept at once, as a phone keeps a slider's setting: a player who quits before a run loses nothing
    engine::settings().setFloat(kSensitivityKey, CarSensitivity);
}

void CarController::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.collider) return;
    engine::Collider& other = *collision.collider;
    if (other.object().compareTag("Blocker") && !dead) {
        dead = true;
        reportHit(Hit::By::Car, other.object());
        reportCrash(other.object());
        carBoom();
        endRun();
    } else if (other.object().compareTag("Barrel") && !dead) {
        dead = true;
        reportHit(Hit::By::Car, other.object());
        reportCrash(other.object());
        carBoom();
        other.object().sendMessage("bulletHit");
        endRun();
    }
}

void CarController::carBoom() {
    if (audio) audio->play();
    auto& random = engine::random();
    engine::RigidBody& body = *blastingCam;
    const int kickZ = random.range(15, 20);
    const int kickY = random.range(5, 10);
    const int kickX = random.range(-5, 5);
    body.addForce(Vec3(static_cast<float>(kickX), static_cast<float>(kickY), static_cast<float>(kickZ)),
                  engine::ForceMode::Impulse);
    engine::Object& crashCam = body.object();
    crashCam.setActive(true);
    if (cameraSettings->currentActive) {
        const engine::Object& playerCam = *cameraSettings->currentActive;
        crashCam.setPositionAndRotation(playerCam.position(), playerCam.rotation());
    }
    const int pushZ = random.range(10, 15);
    const int pushY = random.range(10, 20);
    const float pushX = random.range(-7.5f, 7.5f);
    body.addForce(Vec3(pushX, static_cast<float>(pushY), static_cast<float>(pushZ)),
                  engine::ForceMode::Impulse);
    body.addTorque(Vec3(random.range(-0.5f, 0.5f), 0.f, 0.f), engine::ForceMode::Impulse);
    crashCam.setParent(object().parent());
    speedC->stopThings();
    internalHandler = 0;
    cameraSettings->object().setActive(false);
}

void CarController::onTriggerEnter(engine::Collider& other) {
    if (!other.object().compareTag("Bricks")) return;
    // A fallen wall's loose bricks share its tag, for the rocket's blast, but only the standing wall
    // takes the knock: a brick meeting one of the car's triggers is driven through.
    if (!other.object().getComponent<WallMaker>()) return;
    // One wall-breaking effect at a time.
    if (WallBreakingEffect) return;
    reportHit(Hit::By::Car, other.object());
    if (gunEffectInProgress()) {
        other.object().sendMessage("CarHit", 1.f);
        return;
    }
    other.object().sendMessage("CarHit", kSlowPitch);
    WallBreakingEffectMethod();
}

void CarController::WallBreakingEffectMethod() {
    WallBreakingEffect = true;
    setGunPitch(kSlowPitch);
    cameraSettings->object().setActive(false);
    if (cameraSettings->currentActive) {
        const engine::Object& playerCam = *cameraSettings->currentActive;
        Cam360->StartEffect(playerCam.localPosition(), playerCam.localEulerAngles());
    }
}

void CarController::removeWallEffect() {
    WallBreakingEffect = false;
    setGunPitch(1.f);
    // Shown again whatever became of the run: after the game over it is the only camera left; after a
    // crash the crash camera, drawn above it, keeps the view.
    cameraSettings->object().setActive(true);
}

void CarController::GameOver() {
    engine::settings().setFloat(kSensitivityKey, CarSensitivity);
    stoppedByGameOver_ = true;
    stopRoutine("_rotatePlayer");
    if (shootGameOver) shootGameOver();
}

Vec3 CarController::carPosition() const {
    return object().position();
}

float CarController::travelSpeed() const {
    if (standsOnSpot) return 0.f;
    return speed * internalHandler * speedC->speedChanger;
}

void CarController::setYaw(float yaw) {
    const Vec3 e = object().eulerAngles();
    object().setEulerAngles(Vec3(e.x, yaw, e.z));
}

float CarController::signedYaw() const {
    const float yaw = object().eulerAngles().y;
    return yaw > 180.f ? yaw - 360.f : yaw;
}

void CarController::lightFlares(float brightness) {
    for (auto* flare : {speedC->l1.get(), speedC->l2.get()}) {
        if (!flare) continue;
        flare->setEnabled(true);
        flare->brightness = brightness;
    }
}

void CarController::setGunPitch(float pitch) {
    if (shootPitch) shootPitch(pitch);
}

bool CarController::gunEffectInProgress() const {
    return shootEffectInprogress && shootEffectInprogress();
}

void CarController::endRun() {
    if (crashEndsRun) crashEndsRun();
}

}  // namespace game
