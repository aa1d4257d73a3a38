#pragma once
// Keeps an effect camera out of solid geometry (flying bricks, a wall, a wreck): each frame the camera's
// lens, a child of the posed camera object, moves from the pose to the first spot where a sphere of the
// lens's clearance touches no solid collider, and comes back to the pose once the way is clear. A camera
// trailing a target first moves on along the way to the target (the way the target has just come
// through, so it stays in view); otherwise, or when that way is blocked too, the lens lifts in steps.

#include <vector>

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {
class Collider;
}

namespace game {

class CameraFollow;

class CameraClearance : public engine::ComponentOf<CameraClearance> {
public:
    /// world units kept free around the lens (at least the near clipping distance)
    float clearance = 0.6f;
    /// world units per step of the lift, and the most it lifts
    float liftStep = 0.5f, maxLift = 6.f;
    /// the posed camera's follower, when it trails a target (scene reference, may be empty)
    engine::Ref<CameraFollow> follow;
    /// world units per step along the way to the followed target
    float followStep = 0.2f;

    void lateUpdate() override;

    /// True when the sphere at `at` touches a solid (non-trigger) collider.
    bool blocked(const engine::Vec3& at);
    /// The lens's spot for the pose at `base`: the pose itself when it is clear.
    engine::Vec3 clearSpot(const engine::Vec3& base);

private:
    std::vector<engine::Collider*> found_;
};

}  // namespace game
