#include "game/vehicle/cam360.h"

#include "engine/core/assert.h"
#include "engine/core/time.h"
#include "engine/object/object.h"
#include "engine/ui/widgets.h"
#include "game/anim/transform_animations.h"
#include "game/camera/motion_comfort.h"
#include "game/camera/rotate_camera.h"
#include "game/vehicle/car_controller.h"

namespace game {
namespace {

constexpr float kSlowTimeScale = 0.05f;
/// seconds of game time per physics step while slowed (ten times finer than normal play)
constexpr float kSlowPhysicsStep = 0.002f;
constexpr float kNormalPhysicsStep = 0.02f;
/// seconds of real time of each white fade
constexpr float kFlashTime = 0.1f;
/// seconds of real time of the full turn
constexpr float kTurnTime = 10.f;
/// seconds of real time from the start of the turn to the closing flash
constexpr float kTurnHold = 11.f;

}  // namespace

void Cam360::onCreate() {
    ENGINE_ASSERT(Cam, "the wall-breaking turn needs its camera (Cam)");
    ENGINE_ASSERT(car, "the wall-breaking turn needs the car");
    // Taken before StartEffect first moves the camera; the turn is filmed from this pose.
    startPosCam = Cam->localPosition();
    startRotCam = Cam->localEulerAngles();
}

void Cam360::StartEffect(engine::Vec3 currentP, engine::Vec3 currentR) {
    if (effectRunning()) return;
    currentPos = currentP;
    currentRot = currentR;
    Cam->setLocalPosition(currentPos);
    Cam->setLocalEulerAngles(currentRot);
    Cam->setActive(true);
    startRoutine("BackToNormalIE", BackToNormalIE());
}

engine::Routine Cam360::BackToNormalIE() {
    engine::Time& clock = time();
    clock.setTimeScale(kSlowTimeScale);
    clock.setFixedDeltaTime(kSlowPhysicsStep);
    object().setLocalEulerAngles(engine::Vec3(0.f));
    car->internalHandler = 0;
    flash(engine::Color(1, 1, 1, 1), "eo");
    co_await engine::waitReal(kFlashTime);

    Cam->setLocalPosition(startPosCam);
    Cam->setLocalEulerAngles(startRotCam);
    flash(engine::Color(1, 1, 1, 0), "ei");
    co_await engine::waitReal(kFlashTime);

    letCarDrive();
    // with reduced motion the effect camera holds still: a plain slow-motion view of the wall
    if (TransformAnimations::ins && !reducedMotion())
        TransformAnimations::ins->makeObjRotate(object(), true, engine::Vec3(0.f, 360.f, 0.f), "l", kTurnTime,
                                                "l", 0.f);
    co_await engine::waitReal(kTurnHold);

    car->internalHandler = 0;
    flash(engine::Color(1, 1, 1, 1), "ei");
    co_await engine::waitReal(kFlashTime);

    if (car->cameraSettings->currentActive) {
        const engine::Object& playerCam = *car->cameraSettings->currentActive;
        Cam->setLocalPosition(playerCam.localPosition());
        Cam->setLocalEulerAngles(playerCam.localEulerAngles());
    }
    flash(engine::Color(0, 0, 0, 0), "eo");
    letCarDrive();
    clock.setTimeScale(1.f);
    clock.setFixedDeltaTime(kNormalPhysicsStep);
    car->removeWallEffect();
    Cam->setActive(false);
}

void Cam360::flash(engine::Color color, const char* curve) {
    // A fade that cannot be shown is skipped; the routine's waits are its own, so the effect keeps
    // its timing.
    engine::Image* image = screenFade ? screenFade() : nullptr;
    if (image && TransformAnimations::ins)
        TransformAnimations::ins->changeColor(*image, true, color, kFlashTime, curve, 0.f);
}

void Cam360::letCarDrive() {
    if (!car->runEnded()) car->internalHandler = 1;
}

}  // namespace game
