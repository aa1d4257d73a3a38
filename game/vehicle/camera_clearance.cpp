#include "game/vehicle/camera_clearance.h"

#include "engine/object/object.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"

namespace game {

bool CameraClearance::blocked(const engine::Vec3& at) {
    engine::Physics::overlapSphere(at, clearance, found_, engine::kDefaultQueryMask,
                                   engine::QueryTriggerInteraction::Ignore);
    return !found_.empty();
}

void CameraClearance::lateUpdate() {
    engine::Object& lens = object();
    const engine::Object* posed = lens.parent();
    if (!posed) return;
    // from the pose upwards in world space, the first clear spot
    const engine::Vec3 base = posed->position();
    float lift = 0.f;
    while (lift < maxLift && blocked(base + engine::Vec3(0.f, lift, 0.f))) lift += liftStep;
    lens.setPosition(base + engine::Vec3(0.f, lift, 0.f));
}

}  // namespace game
