/*
 * Moves its object towards target plus offset on each physics step: at 0.125, a gap of 8 units
 * becomes 7, then 6.125.
 */
#include "game/camera/camera_follow.h"

#include "engine/object/object.h"

namespace game {

void CameraFollow::fixedUpdate() {
    if (!follow || !target) return;
    const engine::Vec3 from = object().position();
    const engine::Vec3 to = target->position() + offset;
    object().setPosition(from + (to - from) * engine::clamp01(smoothSpeed));
}

}  // namespace game
