#include "game/weapons/gun_rotater.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/object/object.h"
#include "engine/physics/physics.h"
#include "engine/platform/settings_store.h"
#include "engine/render/screen.h"
#include "game/anim/transform_animations.h"
#include "game/camera/rotate_camera.h"

namespace game {
namespace {

using engine::Vec3;

constexpr const char* kRotateKey = "Rotate";
/// world units a touch's ray reaches for the aim layers
constexpr float kAimReach = 250.f;
/// degrees either side of straight ahead, and up or down
constexpr float kYawBound = 60.f;
constexpr float kPitchBound = 10.f;
/// seconds of the view's turn when the mode changes
constexpr float kModeTurnTime = 0.33f;
constexpr engine::Color kModeOnColor{1.f, 0.f, 0.f, 1.f};
constexpr engine::Color kModeOffColor{1.f, 1.f, 1.f, 1.f};
constexpr float kModeOnScale = 0.8f;
/// seconds: the turn's step is the one a frame of this length gives, at every frame rate
constexpr float kTunedFrame = 1.f / 60.f;

/// An angle read back in 0..360 as -180..180, so that a turn never goes the long way round.
float signedDegrees(float degrees) {
    const float d = engine::wrapDegrees(degrees);
    return d > 180.f ? d - 360.f : d;
}

Vec3 signedDegrees(const Vec3& e) {
    return {signedDegrees(e.x), signedDegrees(e.y), signedDegrees(e.z)};
}

}  // namespace

void GunRotater::onStart() {
    auto& store = engine::settings();
    if (!store.hasKey(kRotateKey)) store.setInt(kRotateKey, 0);
    _rotateCam = store.getInt(kRotateKey) == 1;
    showMode();
    rotateObject = object();
}

void GunRotater::fixedUpdate() {
    if (!cam) return;
    camAtStep_ = cam->object().localToWorld();
    camAtStepKnown_ = true;
}

void GunRotater::update() {
    const auto& touches = engine::input().touches();
    if (touches.empty() || !cam) return;

    const engine::Vec2 screen(static_cast<float>(engine::Screen::width()),
                              static_cast<float>(engine::Screen::height()));
    // The car, and the camera with it, moved since the physics step, while the queries see the aim area
    // where that step left it: a long frame's move would put the area behind the camera. The ray is cast
    // from where the camera stood then, as it stands to the area.
    const engine::Mat4 toStep =
        camAtStepKnown_ ? camAtStep_ * cam->object().worldToLocal() : engine::Mat4(1.f);
    const engine::Touch* aiming = nullptr;
    for (const engine::Touch& touch : touches) {
        const engine::Ray ray = cam->screenPointToRay(touch.position, screen);
        const Vec3 origin(toStep * engine::Vec4(ray.origin, 1.f));
        const Vec3 direction(toStep * engine::Vec4(ray.direction, 0.f));
        if (engine::Physics::raycast(origin, direction, kAimReach, mask)) {
            aiming = &touch;
            break;
        }
    }
    if (!aiming) return;

    if (aiming->phase == engine::TouchPhase::Began || resetFinger) {
        mousePosFirst = Vec3(aiming->position, 0.f);
        resetFinger = false;
        return;
    }
    if (aiming->phase != engine::TouchPhase::Moved && aiming->phase != engine::TouchPhase::Stationary) {
        resetFinger = true;
        return;
    }

    latest = Vec3(aiming->position, 0.f);
    xx = mousePosFirst.x - latest.x;
    yy = mousePosFirst.y - latest.y;
    engine::Object* gun = rotateObject.get();
    if (!gun) return;

    // The turn runs on signed angles and is bounded itself, so the gun never leaves its arc.
    const Vec3 e = signedDegrees(gun->eulerAngles());
    const float yaw = std::clamp(e.y - xx, -kYawBound, kYawBound);
    const float pitch = std::clamp(e.x + yy, -kPitchBound, kPitchBound);
    y = engine::wrapDegrees(yaw);
    x = engine::wrapDegrees(pitch);
    const Vec3 target(pitch, yaw, 0.f);
    // A point of drag turns the gun as far as it did at 60 frames a second (time scale included), however
    // many frames the drag is spread over. The roll eases to 0 at that step per 1/60 s.
    const engine::Time& clock = time();
    const float t = engine::clamp01(kTunedFrame * clock.timeScale() * speed);
    const float frames = clock.unscaledDeltaTime() / kTunedFrame;
    const float roll = t >= 1.f ? 1.f : 1.f - std::pow(1.f - t, frames);
    Vec3 next = e + (target - e) * t;
    next.z = e.z + (target.z - e.z) * roll;
    // A mouse's drag is measured against the window: across half its width the gun turns through its
    // whole arc, as a thumb sweeps a phone's screen (time scale included); a finger's by the points above.
    if (aiming->fingerId == engine::kMouseFinger && screen.x > 0.f) {
        const float perPixel = 2.f * kYawBound / (0.5f * screen.x) * clock.timeScale();
        next.y = std::clamp(e.y - xx * perPixel, -kYawBound, kYawBound);
        next.x = std::clamp(e.x + yy * perPixel, -kPitchBound, kPitchBound);
    }
    if (_rotateCam && camrot && camrot->currentActive) camrot->currentActive->setEulerAngles(next);
    gun->setEulerAngles(next);
    mousePosFirst = latest;
}

void GunRotater::toggleCamSensitivity() {
    _rotateCam = !_rotateCam;
    engine::settings().setInt(kRotateKey, _rotateCam ? 1 : 0);
    showMode();
    if (!camrot || !TransformAnimations::ins) return;
    engine::Object& gun = rotateObject ? *rotateObject : object();
    const engine::Quat target = _rotateCam ? gun.rotation() : engine::Quat(1.f, 0.f, 0.f, 0.f);
    for (engine::Object* view : {camrot->fpCam.get(), camrot->tpCam.get()})
        if (view) TransformAnimations::ins->makeObjRotate(*view, target, "l", kModeTurnTime, "l", 0.f);
}

void GunRotater::showMode() {
    if (!rotaterImage) return;
    rotaterImage->color = _rotateCam ? kModeOnColor : kModeOffColor;
    rotaterImage->object().setLocalScale(Vec3(_rotateCam ? kModeOnScale : 1.f));
}

}  // namespace game
