#include "game/camera/rotate_camera.h"

#include "engine/core/assert.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/object/object.h"
#include "game/camera/motion_comfort.h"

namespace game {
namespace {

/// degrees the spin target leads the current yaw by
constexpr float kSpinLead = 10.f;
/// world units of the first shaken frame
constexpr float kShakeIntensity = 0.085f;
/// world units taken off per second of real time: 0.006 a frame at 60 frames a second, as it was tuned (15
/// shaken frames, a quarter of a second), at every frame rate and time scale
constexpr float kShakeDecay = 0.36f;

}  // namespace

void RotateCamera::onStart() {
    ENGINE_ASSERT(fpCam && tpCam, "the camera rig needs its first- and third-person cameras");
    fpsPos = fpCam->localPosition();
    tpsPos = tpCam->localPosition();
    restTaken_ = true;
    ToggleCamPos();
}

void RotateCamera::onDisable() {
    // hiding the rig ends the shake routine before it could put the cameras back
    if (restTaken_) restPositions();
}

void RotateCamera::restPositions() {
    // also on the way out of the scene, when the cameras may be gone first
    if (fpCam) fpCam->setLocalPosition(fpsPos);
    if (tpCam) tpCam->setLocalPosition(tpsPos);
}

void RotateCamera::update() {
    engine::Object& rig = object();
    const engine::Vec3 current = rig.localEulerAngles();  // each in 0..360, eased as plain numbers
    const bool spin = engine::input().getKey(engine::Key::R) || rotate;
    const engine::Vec3 target = spin ? engine::Vec3(0.f, current.y + kSpinLead, 0.f) : engine::Vec3(0.f);
    const float f = engine::clamp01(time().deltaTime() * speed * 0.1f);
    rig.setLocalEulerAngles(current + (target - current) * f);
}

void RotateCamera::ToggleCamPos() {
    if (tpCam->activeInHierarchy()) {
        tpCam->setActive(false);
        fpCam->setActive(true);
        currentActive = fpCam;
    } else {
        tpCam->setActive(true);
        fpCam->setActive(false);
        currentActive = tpCam;
    }
}

void RotateCamera::CamShake() {
    stopRoutine("CamShakeIe");
    startRoutine("CamShakeIe", CamShakeIe());
}

engine::Routine RotateCamera::CamShakeIe() {
    auto& random = engine::random();
    float intensity = kShakeIntensity;
    const bool still = reducedMotion();
    while (intensity > 0.f) {
        // drawn whether or not they are shown, so that the game's draws go on the same either way
        const engine::Vec3 fp = random.insideUnitSphere() * intensity,
                           tp = random.insideUnitSphere() * intensity;
        fpCam->setLocalPosition(still ? fpsPos : fpsPos + fp);
        tpCam->setLocalPosition(still ? tpsPos : tpsPos + tp);
        intensity -= kShakeDecay * time().unscaledDeltaTime();
        co_await engine::nextFrame();
    }
    restPositions();
}

}  // namespace game
