#include "game/vehicle/camera_clearance.h"

#include "engine/object/object.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "game/camera/camera_follow.h"

namespace game {

bool CameraClearance::blocked(const engine::Vec3& at) {
    engine::Physics::overlapSphere(at, clearance, found_, engine::kDefaultQueryMask,
                                   engine::QueryTriggerInteraction::Ignore);
    return !found_.empty();
}

engine::Vec3 CameraClearance::clearSpot(const engine::Vec3& base) {
    if (!blocked(base)) return base;
    const CameraFollow* trail = follow.get();
    if (const engine::Object* target = trail && trail->follow ? trail->target.get() : nullptr) {
        const engine::Vec3 way = target->position() - base;
        const float distance = glm::length(way);
        if (distance > 0.f && followStep > 0.f) {
            // the spots along the way at a running sum of steps, as they were always tried
            float d = followStep;
            while (d <= distance) {
                if (const engine::Vec3 at = base + way * (d / distance); !blocked(at)) return at;
                d += followStep;
            }
        }
    }
    // from the pose upwards in world space, the first clear spot
    float lift = liftStep;
    while (lift < maxLift && blocked(base + engine::Vec3(0.f, lift, 0.f))) lift += liftStep;
    return base + engine::Vec3(0.f, lift, 0.f);
}

void CameraClearance::lateUpdate() {
    engine::Object& lens = object();
    const engine::Object* posed = lens.parent();
    if (!posed) return;
    lens.setPosition(clearSpot(posed->position()));
}

}  // namespace game
