/*
 * While move is set, a factor of 2 turns the wheel by -720 degrees per second.
 */
#include "game/vehicle/rotate_wheels.h"

#include "engine/core/time.h"
#include "engine/object/object.h"

namespace game {

void RotateWheels::update() {
    if (!move) return;
    object().rotate(engine::Vec3(time().deltaTime() * -360.f * speedChanger, 0.f, 0.f), engine::Space::Self);
}

}  // namespace game
