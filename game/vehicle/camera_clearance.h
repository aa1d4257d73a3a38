#pragma once
// Keeps an effect camera out of solid geometry (flying bricks, a wall, a wreck): each frame the camera's
// lens, a child of the posed camera object, is lifted in steps from the pose until a sphere of the lens's
// clearance touches no solid collider, and comes back down once the way is clear.

#include <vector>

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine {
class Collider;
}

namespace game {

class CameraClearance : public engine::ComponentOf<CameraClearance> {
public:
    /// world units kept free around the lens (at least the near clipping distance)
    float clearance = 0.6f;
    /// world units per step of the lift, and the most it lifts
    float liftStep = 0.5f, maxLift = 6.f;

    void lateUpdate() override;

    /// True when the sphere at `at` touches a solid (non-trigger) collider.
    bool blocked(const engine::Vec3& at);

private:
    std::vector<engine::Collider*> found_;
};

}  // namespace game
