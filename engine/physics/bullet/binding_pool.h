#pragma once
// Bindings and their Bullet objects outlive their colliders and bodies: given back when one leaves the
// simulation and handed out to the next that joins, they let pooled objects (shots, blockers, debris)
// come and go in play without a heap allocation. Private to engine/physics.

#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/physics/bullet/bindings.h"

namespace engine::detail {

class BindingPool {
public:
    BindingPool() = default;
    ~BindingPool();
    BindingPool(const BindingPool&) = delete;
    BindingPool& operator=(const BindingPool&) = delete;

    /// A binding for the collider: the one it had before when still spare, so its shape comes back too.
    ColliderBinding* take(const Collider& collider);
    /// Keeps what costs an allocation to make again (shape, Bullet object), clears the rest.
    void giveBack(ColliderBinding* c);
    BodyBinding* takeBody();
    void giveBack(BodyBinding* b);
    /// Makes ready spare bindings up to this many colliders and bodies, counting those in use.
    void reserve(std::size_t colliders, std::size_t bodies, std::size_t collidersInUse,
                 std::size_t bodiesInUse);

    /// The binding's spare Bullet object made anew in place, or a new one: it starts as a new one would.
    static std::unique_ptr<btCollisionObject> freshObject(ColliderBinding& c);
    /// The binding's Bullet body made anew in place from info, or a new one.
    static void makeBody(BodyBinding& b, const btRigidBody::btRigidBodyConstructionInfo& info);
    /// A compound of the body's solids, reusing the one it had.
    static void buildCompound(BodyBinding& b);

private:
    static BodyBinding* newBodyBinding();

    std::vector<ColliderBinding*> spareColliders_;
    std::vector<BodyBinding*> spareBodies_;
};

}  // namespace engine::detail
