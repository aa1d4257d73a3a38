#include "game/vehicle/car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/object/object.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/settings_store.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/manager.h"
#include "game/vehicle/cam360.h"
#include "game/vehicle/rotate_camera.h"
#include "game/vehicle/speed_changer.h"
#include "game/weapons/shootter.h"
#include "game/world/wall_maker.h"
#include "game/zombies/hit_events.h"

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

float lerpClamped(float a, float b, float t) {
    return a + (b - a) * engine::clamp01(t);
}

Vec3 moveTowards(const Vec3& from, const Vec3& to, float maxStep) {
    const Vec3 delta = to - from;
    const float distance = glm::length(delta);
    if (distance <= maxStep || distance == 0.f) return to;
    return from + delta / distance * maxStep;
}

}  // namespace

void CarController::onStart() {
    intialsPos = object().position();
    audio = object().getComponent<engine::AudioSource>();
    auto& store = engine::settings();
    const float s = store.hasKey(kSensitivityKey) ? store.getFloat(kSensitivityKey, 1.f) : 1.f;
    CarSensitivity = s;
    if (CarSensitivitySlider) CarSensitivitySlider->setValue(s);
}

void CarController::intialSetup() {
    engine::Object& car = object();
    if (speedC) speedC->resetThings();
    car.setPosition(intialsPos);
    const Vec3 e = car.eulerAngles();
    car.setEulerAngles(Vec3(e.x, 0.f, e.z));
    const Vec3 p = car.position();
    car.setPosition(Vec3(0.f, p.y, p.z));
    if (blastingCam) {
        engine::Object& crashCam = blastingCam->object();
        crashCam.setParent(&car);
        crashCam.setActive(false);
        crashCam.setPosition(Vec3(0.f));
        // The last crash's tumble must not carry into the next one.
        blastingCam->setVelocity(Vec3(0.f));
        blastingCam->setAngularVelocity(Vec3(0.f));
    }
    if (cameraSettings) cameraSettings->object().setActive(true);
    xOffset = 0;
    dead = false;
    stoppedByGameOver_ = false;
    standsOnSpot = false;
    speed = speedLimit.x;
    internalHandler = 1;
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
    Vec3 next = moveTowards(p, target, t * speed * internalHandler * factor);
    // standing, it moves only sideways, as fast as it would on the road
    if (standsOnSpot) next.z = p.z;
    if (next.x > kRoadHalfWidth)
        next.x = kRoadHalfWidth;
    else if (next.x < -kRoadHalfWidth)
        next.x = -kRoadHalfWidth;
    car.setPosition(next);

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

void CarController::steerByTilt(float t) {
    const float a = engine::input().acceleration().x;
    float yaw = signedYaw();
    if (std::fabs(a) > kTiltDeadZone) {
        xOffset = CarSensitivity * a * kTiltOffset;
        lightFlares(std::fabs(a) * kTiltFlare);
        setYaw(lerpClamped(yaw, a * kTiltYaw, t * kTiltYawRate));
    } else {
        xOffset = 0;
        if (speedC) {
            if (speedC->l1) speedC->l1->setEnabled(false);
            if (speedC->l2) speedC->l2->setEnabled(false);
        }
        setYaw(lerpClamped(yaw, 0.f, t * kTiltYawRate));
        if (speedC) {
            if (speedC->l1) speedC->l1->brightness = 0;
            if (speedC->l2) speedC->l2->brightness = 0;
        }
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
    if (speedC) speedC->startRoutine("disableFlare", speedC->disableFlare());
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
    if (!blastingCam) return;
    auto& random = engine::random();
    engine::RigidBody& body = *blastingCam;
    body.addForce(Vec3(static_cast<float>(random.range(-5, 5)), static_cast<float>(random.range(5, 10)),
                       static_cast<float>(random.range(15, 20))),
                  engine::ForceMode::Impulse);
    engine::Object& crashCam = body.object();
    crashCam.setActive(true);
    if (cameraSettings && cameraSettings->currentActive) {
        const engine::Object& playerCam = *cameraSettings->currentActive;
        crashCam.setPositionAndRotation(playerCam.position(), playerCam.rotation());
    }
    body.addForce(Vec3(random.range(-7.5f, 7.5f), static_cast<float>(random.range(10, 20)),
                       static_cast<float>(random.range(10, 15))),
                  engine::ForceMode::Impulse);
    body.addTorque(Vec3(random.range(-0.5f, 0.5f), 0.f, 0.f), engine::ForceMode::Impulse);
    crashCam.setParent(object().parent());
    if (speedC) speedC->stopThings();
    internalHandler = 0;
    if (cameraSettings) cameraSettings->object().setActive(false);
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
    if (cameraSettings) cameraSettings->object().setActive(false);
    if (Cam360 && cameraSettings && cameraSettings->currentActive) {
        const engine::Object& playerCam = *cameraSettings->currentActive;
        Cam360->StartEffect(playerCam.localPosition(), playerCam.localEulerAngles());
    }
}

void CarController::removeWallEffect() {
    WallBreakingEffect = false;
    setGunPitch(1.f);
    // Shown again whatever became of the run: after the game over it is the only camera left; after a
    // crash the crash camera, drawn above it, keeps the view.
    if (cameraSettings) cameraSettings->object().setActive(true);
}

void CarController::GameOver() {
    engine::settings().setFloat(kSensitivityKey, CarSensitivity);
    stoppedByGameOver_ = true;
    stopRoutine("_rotatePlayer");
    if (shoot) shoot->GameOver();
}

Vec3 CarController::carPosition() const {
    return object().position();
}

float CarController::travelSpeed() const {
    if (standsOnSpot) return 0.f;
    return speed * internalHandler * (speedC ? speedC->speedChanger : 1.f);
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
    if (!speedC) return;
    for (auto* flare : {speedC->l1.get(), speedC->l2.get()}) {
        if (!flare) continue;
        flare->setEnabled(true);
        flare->brightness = brightness;
    }
}

void CarController::setGunPitch(float pitch) {
    if (!shoot) return;
    if (shoot->bg) shoot->bg->pitch = pitch;
    if (shoot->carAudio) shoot->carAudio->pitch = pitch;
}

bool CarController::gunEffectInProgress() const {
    return shoot && shoot->effectInprogress;
}

void CarController::endRun() {
    if (Manager::ins) Manager::ins->gameOver(false);
}

}  // namespace game
