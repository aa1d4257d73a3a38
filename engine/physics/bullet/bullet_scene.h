#pragma once
// The Bullet side of a physics world: the dynamics world and which collider and body sits where in it,
// with the parts it owns for the rest: the binding pool, the transform sync, the queries and the trigger
// pairs. Private to engine/physics; PhysicsWorld is its face.
//
// Colliders join lazily: enabling one only marks it pending, and every step, query or body operation
// first places the pending ones (flush), so a whole subtree activated at once is built in one go and the
// order in which its components are enabled does not matter. Leaving is immediate.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "engine/physics/bullet/binding_pool.h"
#include "engine/physics/bullet/bindings.h"
#include "engine/physics/bullet/broadphase_walk.h"
#include "engine/physics/bullet/capsule_box.h"
#include "engine/physics/bullet/contact_tracker.h"
#include "engine/physics/bullet/scene_queries.h"
#include "engine/physics/bullet/transform_sync.h"
#include "engine/physics/bullet/trigger_pairs.h"
#include "engine/physics/physics_settings.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace engine::detail {

class BulletScene {
public:
    BulletScene(World& world, const PhysicsSettings& settings);
    ~BulletScene();
    BulletScene(const BulletScene&) = delete;
    BulletScene& operator=(const BulletScene&) = delete;

    /// The scene serving a world, or nullptr.
    static BulletScene* of(const World& world);

    World& world() const { return world_; }
    const PhysicsSettings& settings() const { return settings_; }
    btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }
    void setGravity(const Vec3& gravity);

    // Membership, from the components' enable and disable hooks.
    void attach(Collider& collider);
    void detach(Collider& collider);
    /// After a shape or trigger setting changed.
    void reseat(Collider& collider);
    void attach(RigidBody& rb);
    void detach(RigidBody& rb);
    void markDirty(BodyBinding& body);
    /// Takes a placed collider out of Bullet and queues it to be placed again.
    void unplace(ColliderBinding& c);
    /// Gravity, drag and constraints of the component, onto its Bullet body.
    void applyMotionSettings(BodyBinding& body);
    /// Places pending colliders and rebuilds changed bodies.
    void flush() {
        if (!pending_.empty() || !dirtyBodies_.empty()) flushNow();
    }

    /// Hands objects moved by code to the simulation.
    void syncTransforms() { sync_.sync(false); }
    /// One fixed step: sync, simulate, write poses back, report contacts.
    void step(float seconds);
    SceneQueries& queries() { return queries_; }
    /// See Physics::passedThrough.
    void passedThrough(const Collider& moved, const Collider& passed) {
        contacts_.passBy(world_, bindingOf(moved), bindingOf(passed));
    }

    /// The collider a Bullet object and child index stand for, or nullptr.
    static ColliderBinding* colliderAt(const btCollisionObject* object, int childIndex);
    static const ColliderBinding* bindingOf(const Collider& collider) { return collider.binding_; }

    /// Makes ready bindings and list room for this many colliders and bodies in the simulation at once, so
    /// that none joining later allocates: the program calls it with every collider and body of its scene.
    void reserveFor(std::size_t colliders, std::size_t bodies);

    const std::vector<BodyBinding*>& bodies() const { return bodies_; }
    /// Changes as colliders are placed anew (unplace), so read it again after that.
    const std::vector<ColliderBinding*>& placed() const { return placed_; }
    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t colliderCount() const { return placed_.size() + pending_.size(); }
    std::size_t contactCount() const { return contacts_.touching(); }

private:
    void flushNow();
    void place(ColliderBinding& c);
    void removeFromBullet(ColliderBinding& c);
    void dropPlaced(ColliderBinding& c);
    void rebuild(BodyBinding& b);
    void addTrigger(ColliderBinding& c);
    BodyBinding* nearestBody(const Collider& collider) const;

    World& world_;
    PhysicsSettings settings_;
    CapsuleBoxAlgorithm::CreateFunc capsuleBox_;
    TriggerPairs triggerPairs_{settings_};
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<SceneDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> pairFilter_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    btEmptyShape emptyShape_;
    BindingPool pool_;
    BroadphaseWalk walk_{*broadphase_};
    TransformSync sync_{*this, walk_};
    SceneQueries queries_{*this, walk_};

    std::vector<BodyBinding*> bodies_;
    std::vector<ColliderBinding*> placed_;
    std::vector<ColliderBinding*> pending_;
    std::vector<BodyBinding*> dirtyBodies_;
    /// A solid's shape, still held by its body until the body's rebuild, then handed back to the binding.
    struct Retired {
        ColliderBinding* owner;
        ShapeDims dims;
        std::unique_ptr<btCollisionShape> shape;
    };
    std::vector<Retired> retired_;
    std::vector<Collider*> colliderScratch_;
    std::vector<ColliderBinding*> bindingScratch_;
    uint32_t nextSerial_ = 1;
    ContactTracker contacts_;
};

}  // namespace engine::detail
