#pragma once
// What a ray or sphere cast reports, and whether queries see triggers.

#include "engine/core/math.h"
#include "engine/object/ref.h"
#include "engine/physics/collider.h"

namespace engine {

class Object;
class RigidBody;

enum class QueryTriggerInteraction : uint8_t {
    Collide,  // triggers are found like any collider
    Ignore,   // triggers are passed through
};

struct RaycastHit {
    /// World space. For a sphere cast, the point where the sphere touches the collider.
    Vec3 point{0.f};
    /// Surface normal at the point, facing the query.
    Vec3 normal{0.f};
    /// From the origin along the direction: to the point for a ray, to the sphere's centre for a sphere cast.
    float distance = 0.f;
    /// Reads as null once the collider is destroyed, so a hit may be kept.
    Ref<Collider> collider;

    /// The collider's object, or nullptr.
    Object* object() const { return collider ? &collider->object() : nullptr; }
    /// The body the collider belongs to, or nullptr for a static collider.
    RigidBody* rigidBody() const { return collider ? collider->attachedRigidBody() : nullptr; }
};

}  // namespace engine
