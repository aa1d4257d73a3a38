#pragma once
// The bullet camera of the first-hit shot: while following, it closes a fixed share of the distance to
// its target every physics step, so it trails at the pace of the physics step (slow in slow motion).

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace game {

class CameraFollow : public engine::ComponentOf<CameraFollow> {
public:
    /// the object followed; set by the gun's effect
    engine::ObjectRef target;
    /// share of the remaining distance covered per physics step, 0..1
    float smoothSpeed = 0.125f;
    /// world units added to the target's position
    engine::Vec3 offset{0.f};
    bool follow = false;

    void fixedUpdate() override;
};

}  // namespace game
