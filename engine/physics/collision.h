#pragma once
// The contact handed to onCollisionEnter and onCollisionExit.

#include "engine/core/math.h"
#include "engine/physics/collider.h"

namespace engine {

class Object;
class RigidBody;

struct Collision {
    /// The other collider.
    Collider* collider = nullptr;
    /// The collider of the receiving side that takes part in the contact.
    Collider* thisCollider = nullptr;
    /// A point of contact in world space (the last one seen, for an exit).
    Vec3 point{0.f};
    /// Points from the other collider towards this one.
    Vec3 normal{0.f};

    Object& object() const { return collider->object(); }
    /// The other side's body, or nullptr when the other collider is static.
    RigidBody* rigidBody() const { return collider->attachedRigidBody(); }
};

}  // namespace engine
