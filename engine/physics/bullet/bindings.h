#pragma once
// How components sit in Bullet. Private to engine/physics.
//
// A rigid body is one btRigidBody whose shape is made of its solid colliders: the collider's own shape
// when there is one at the body's origin, else a compound. A trigger, and every collider with no body,
// is a btCollisionObject of its own; a trigger of a body follows the body. Bullet objects point back to
// their binding through the user pointer, with the user index telling which kind it is.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/object/ref.h"
#include "engine/physics/bullet/shape_geometry.h"

namespace engine {
class Collider;
class Object;
class RigidBody;
}  // namespace engine

namespace engine::detail {

class BulletScene;
struct BodyBinding;

inline constexpr int kColliderObject = 1;
inline constexpr int kBodyObject = 2;

struct ColliderBinding {
    BulletScene* scene = nullptr;
    Collider* collider = nullptr;
    const Object* owner = nullptr;  // the collider's object, at hand for queries and syncing
    SlotId colliderId;              // the collider's, at hand for contacts
    bool trigger = false;           // as placed
    /// The body it is part of or follows; nullptr when static (or not yet placed).
    BodyBinding* body = nullptr;
    ShapeDims dims;
    std::unique_ptr<btCollisionShape> shape;
    /// Its own Bullet object: a static collider or a trigger. Null for a solid part of a body.
    std::unique_ptr<btCollisionObject> object;
    /// One out of the simulation, kept for the next placing so that it costs no allocation.
    std::unique_ptr<btCollisionObject> spareObject;
    /// The collider it served before it was given back, so that a collider coming back gets its shape.
    const Collider* lastCollider = nullptr;
    /// The collider's frame relative to the Bullet object that carries it.
    btTransform local = btTransform::getIdentity();
    /// Joins the simulation at the next flush (new, or its body changed).
    bool pending = false;
    /// Order of joining; names contact pairs and orders overlap results.
    uint32_t serial = 0;
    int childIndex = -1;          // in body->solids
    std::size_t slot = 0;         // in the scene's list of placed colliders
    uint32_t seenVersion = 0;     // the object's transform version the simulation has
    std::size_t seenParents = 0;  // identity of the parent chain, to notice re-parenting
    Vec3 seenScale{1.f};
    // the object's own pose, to tell a collider that only moved with its body
    const Object* seenParent = nullptr;
    Vec3 seenLocalPosition{0.f};
    Quat seenLocalRotation{1.f, 0.f, 0.f, 0.f};
    Vec3 seenLocalScale{1.f};

    bool isTrigger() const { return trigger; }
    /// Notes where the object is now, as the simulation has it.
    void see(const Object& o);
    PlacedShape placed() const;
};

struct BodyBinding {
    BulletScene* scene = nullptr;
    RigidBody* component = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    /// Kept while the body's shape is a single collider's, for the next compound.
    std::unique_ptr<btCompoundShape> spareCompound;
    std::vector<ColliderBinding*> solids;
    std::vector<ColliderBinding*> triggers;
    std::size_t slot = 0;
    uint32_t seenVersion = 0;
    Vec3 seenScale{1.f};
    bool scaleChanged = false;  // in the current sync
    /// Shape, mass or kind to rebuild at the next flush.
    bool dirty = false;
    bool inWorld = false;
    bool kinematic = false;  // as built
    bool wasActive = false;  // awake after the previous step
    bool hasMovePosition = false;
    bool hasMoveRotation = false;
    Vec3 movePosition{0.f};
    Quat moveRotation{1.f, 0.f, 0.f, 0.f};

    /// The solid collider for a Bullet child index, or nullptr.
    ColliderBinding* solidAt(int childIndex) const;
};

}  // namespace engine::detail
