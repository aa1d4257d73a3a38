#pragma once
// The Bullet side of a physics world: the dynamics world, the bindings of bodies and colliders, the
// two-way transform sync and the queries. Private to engine/physics; PhysicsWorld is its face.
//
// Colliders join lazily: enabling one only marks it pending, and every step, query or body operation
// first places the pending ones (flush), so a whole subtree activated at once is built in one go and the
// order in which its components are enabled does not matter. Leaving is immediate.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/physics/bullet/bindings.h"
#include "engine/physics/bullet/capsule_box.h"
#include "engine/physics/bullet/contact_tracker.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/raycast_hit.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace engine::detail {

/// What a query looks for.
struct QueryFilter {
    uint32_t layers = 0;
    bool triggers = true;
    /// Bullet groups the query reaches.
    int groups() const;
    bool accepts(const ColliderBinding* c) const;
};

/// Bullet's dispatcher, with the scene it serves at hand for the near callback.
struct SceneDispatcher : btCollisionDispatcher {
    SceneDispatcher(btCollisionConfiguration* configuration, BulletScene& scene)
        : btCollisionDispatcher(configuration), scene(scene) {}
    BulletScene& scene;
};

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
    void attach(RigidBody& body);
    void detach(RigidBody& body);
    void markDirty(BodyBinding& body);
    /// Gravity, drag and constraints of the component, onto its Bullet body.
    void applyMotionSettings(BodyBinding& body);
    /// Places pending colliders and rebuilds changed bodies.
    void flush() {
        if (!pending_.empty() || !dirtyBodies_.empty()) flushNow();
    }

    /// Hands objects moved by code to the simulation.
    void syncTransforms();
    /// One fixed step: sync, simulate, write poses back, report contacts.
    void step(float seconds);

    // Queries; arguments are known to be valid.
    bool raycast(const Vec3& origin, const Vec3& direction, float distance, const QueryFilter& filter,
                 RaycastHit* hit);
    std::size_t raycastAll(const Vec3& origin, const Vec3& direction, float distance,
                           const QueryFilter& filter, std::vector<RaycastHit>& hits);
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float distance,
                    const QueryFilter& filter, RaycastHit* hit);
    std::size_t overlapSphere(const Vec3& centre, float radius, const QueryFilter& filter,
                              std::vector<Collider*>& out);

    /// The collider a Bullet object and child index stand for, or nullptr.
    static ColliderBinding* colliderAt(const btCollisionObject* object, int childIndex);
    static const ColliderBinding* bindingOf(const Collider& collider) { return collider.binding_; }

    /// Makes ready bindings and list room for this many colliders and bodies in the simulation at once, so
    /// that none joining later allocates: the program calls it with every collider and body of its scene.
    void reserveFor(std::size_t colliders, std::size_t bodies);

    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t colliderCount() const { return placed_.size() + pending_.size(); }
    std::size_t contactCount() const { return contacts_.touching(); }

private:
    /// Builds manifolds for pairs that push; a pair with a trigger side only learns whether it touches.
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    void touchTriggers(const btCollisionObject& a, const btCollisionObject& b);
    void flushNow();
    void place(ColliderBinding& c);
    /// Takes a placed collider out of Bullet and queues it to be placed again.
    void unplace(ColliderBinding& c);
    void removeFromBullet(ColliderBinding& c);
    void dropPlaced(ColliderBinding& c);
    void rebuild(BodyBinding& b);
    void addTrigger(ColliderBinding& c);
    // Bindings and their Bullet objects are kept when they leave and handed out again, so that pooled
    // objects going in and out of play allocate nothing (binding_pool.cpp).
    ColliderBinding* takeColliderBinding(const Collider& collider);
    void giveBack(ColliderBinding* c);
    BodyBinding* takeBodyBinding();
    static BodyBinding* newBodyBinding();
    void giveBack(BodyBinding* b);
    std::unique_ptr<btCollisionObject> freshObject(ColliderBinding& c);
    void makeBody(BodyBinding& b, const btRigidBody::btRigidBodyConstructionInfo& info);
    /// A compound of the body's solids, reusing the one it had.
    void buildCompound(BodyBinding& b);
    void syncBody(BodyBinding& b);
    /// Brings a moved object's bounds in the broadphase up to date.
    void rebound(btCollisionObject& object);
    /// False when the collider had to be placed anew.
    bool syncCollider(ColliderBinding& c);
    void writeBack();
    BodyBinding* nearestBody(const Collider& collider) const;
    void wakeAround(const btCollisionObject& object);
    void wakeAround(const btVector3& min, const btVector3& max);
    void gatherOverlaps(const Vec3& centre, float radius, const QueryFilter& filter,
                        std::vector<ColliderBinding*>& out);
    template <class Visit>
    void forEachInBox(const btVector3& min, const btVector3& max, Visit&& visit);
    template <class Visit>
    void forEachAlong(const Vec3& origin, const Vec3& direction, float radius, const float& reach,
                      Visit&& visit);

    World& world_;
    PhysicsSettings settings_;
    CapsuleBoxAlgorithm::CreateFunc capsuleBox_;
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<SceneDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btOverlapFilterCallback> pairFilter_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    btEmptyShape emptyShape_;
    btNodeStack nodeStack_;
    std::vector<std::pair<const btDbvtNode*, float>> rayStack_;  // with where the ray enters it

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
    std::vector<ColliderBinding*> spareColliders_;
    std::vector<BodyBinding*> spareBodies_;
    std::vector<Collider*> colliderScratch_;
    std::vector<ColliderBinding*> bindingScratch_;
    uint32_t nextSerial_ = 1;
    bool stepping_ = false;                     // syncing for a step
    std::vector<TriggerTouch> triggerTouches_;  // of the current step
    ContactTracker contacts_;
};

template <class Visit>
inline void BulletScene::forEachInBox(const btVector3& min, const btVector3& max, Visit&& visit) {
    struct Leaves : btDbvt::ICollide {
        using btDbvt::ICollide::Process;
        explicit Leaves(Visit& v) : visit(v) {}
        void Process(const btDbvtNode* leaf) override {
            auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
            visit(*static_cast<btCollisionObject*>(proxy->m_clientObject), *proxy);
        }
        Visit& visit;
    };
    Leaves leaves(visit);
    const btDbvtVolume volume = btDbvtVolume::FromMM(min, max);
    for (btDbvt& tree : broadphase_->m_sets)
        tree.collideTVNoStackAlloc(tree.m_root, volume, nodeStack_, leaves);
}

/// Visits the broadphase leaves whose bounds, grown by radius, the ray meets within reach, the nearer
/// subtree first. visit may shorten reach as it finds hits, which prunes everything farther away.
template <class Visit>
inline void BulletScene::forEachAlong(const Vec3& origin, const Vec3& direction, float radius,
                                      const float& reach, Visit&& visit) {
    float inverse[3], start[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = direction[i] != 0 ? 1 / direction[i] : BT_LARGE_FLOAT;
        start[i] = origin[i];
    }
    // where the ray enters a node's box grown by radius, or a value beyond any reach when it misses
    const auto entry = [&](const btDbvtNode* n) {
        const btVector3& lo = n->volume.Mins();
        const btVector3& hi = n->volume.Maxs();
        float enter = 0, exit = BT_LARGE_FLOAT;
        for (int i = 0; i < 3; ++i) {
            float a = (lo[i] - radius - start[i]) * inverse[i];
            float b = (hi[i] + radius - start[i]) * inverse[i];
            if (a > b) std::swap(a, b);
            enter = a > enter ? a : enter;
            exit = b < exit ? b : exit;
        }
        return enter <= exit ? enter : BT_LARGE_FLOAT;
    };
    for (const btDbvt& tree : broadphase_->m_sets) {
        if (!tree.m_root) continue;
        rayStack_.clear();
        rayStack_.emplace_back(tree.m_root, entry(tree.m_root));
        while (!rayStack_.empty()) {
            const auto [n, enter] = rayStack_.back();
            rayStack_.pop_back();
            if (enter > reach) continue;  // reach may have shrunk since it was pushed
            if (n->isleaf()) {
                visit(*static_cast<const btBroadphaseProxy*>(n->data));
                continue;
            }
            const float t0 = entry(n->childs[0]), t1 = entry(n->childs[1]);
            // the farther first, so the nearer is taken next
            if (t0 <= t1) {
                rayStack_.emplace_back(n->childs[1], t1);
                rayStack_.emplace_back(n->childs[0], t0);
            } else {
                rayStack_.emplace_back(n->childs[0], t0);
                rayStack_.emplace_back(n->childs[1], t1);
            }
        }
    }
}

}  // namespace engine::detail
