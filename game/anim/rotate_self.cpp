/*
 * A routine started by onEnable and stopped by onDisable adds a share of speed to the local y
 * angle once a frame.
 */
#include "game/anim/rotate_self.h"

#include "engine/core/time.h"
#include "engine/object/object.h"

namespace game {

void RotateSelf::onEnable() {
    startRoutine("RotateSelfIe", RotateSelfIe());
}

void RotateSelf::onDisable() {
    stopRoutine("RotateSelfIe");
}

engine::Routine RotateSelf::RotateSelfIe() {
    co_await engine::nextFrame();
    for (;;) {
        // read back each frame, so the turn carries on smoothly past 360
        const engine::Vec3 angles = object().localEulerAngles();
        const engine::Vec3 turned = angles + engine::Vec3(0.f, speed, 0.f);
        // At speed 5, a frame of 0.02 s adds 0.1 degrees; one longer than a second adds 5 at most.
        const float f = engine::clamp01(time().deltaTime());
        object().setLocalEulerAngles(angles + (turned - angles) * f);
        co_await engine::nextFrame();
    }
}

}  // namespace game
