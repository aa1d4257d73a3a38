/*
 * Runs a set of items straight on a Bullet world, as a yardstick for the engine's own physics
 * layer. The constructor turns each item into collision objects and an entry with the same index,
 * which place, movePart and position use later. step advances the world, carries triggers along
 * with their bodies and counts touching pairs for contacts() to return. Queries filter by
 * collision group and then by the layer bits stored in each object's user index. World, shapes and
 * objects are all owned by Impl.
 */
#include "bench/bullet_baseline.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet/bullet_convert.h"
#include "engine/physics/bullet/capsule_box.h"
#include "engine/physics/bullet/collision_groups.h"
#include "engine/physics/physics_settings.h"

namespace engine {
namespace {

using detail::toBt;

/// per second, a rigid body's default
constexpr float kAngularDrag = 0.05f;
namespace groups = detail::groups;

// A sphere's radius is size.x. A capsule has its radius in size.x and its full height in size.y,
// while Bullet wants the cylinder's height alone: radius 0.5 and height 2 give 1, and a height
// below the diameter is clamped to 0. Box sizes are full lengths, halved for Bullet's half
// extents.
std::unique_ptr<btCollisionShape> shapeOf(const BulletBaseline::Part& p) {
    switch (p.shape) {
        case BulletBaseline::Shape::Sphere:
            return std::make_unique<btSphereShape>(p.size.x);
        case BulletBaseline::Shape::Capsule:
            return std::make_unique<btCapsuleShape>(p.size.x, std::max(0.f, p.size.y - 2 * p.size.x));
        case BulletBaseline::Shape::Box:
            break;
    }
    return std::make_unique<btBoxShape>(toBt(p.size * 0.5f));
}

/// The layer bits of an object are kept in its user index.
bool onLayers(const btBroadphaseProxy* proxy, uint32_t layers) {
    // The cast back to unsigned restores the bit of layer 31, which makes the stored int negative.
    return uint32_t(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex()) & layers;
}

// Adds the layer test to any of Bullet's ray or sweep callbacks. The base class checks the groups
// first, so both tests must pass before the narrow phase looks at an object.
template <class Base>
struct Filtered : Base {
    template <class... A>
    Filtered(uint32_t layers, A&&... a) : Base(std::forward<A>(a)...), layers(layers) {
        this->m_collisionFilterGroup = groups::kQuery;
        this->m_collisionFilterMask = groups::kSolids | groups::kTriggers;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return Base::needsCollision(proxy) && onLayers(proxy, layers);
    }
    uint32_t layers;
};

// Collects the distinct objects that touch a probe. Bullet reports single contact points, so one
// object may arrive several times and is stored once.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    explicit Overlaps(uint32_t layers) : layers(layers) {
        m_collisionFilterGroup = groups::kQuery;
        m_collisionFilterMask = groups::kSolids | groups::kTriggers;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ContactResultCallback::needsCollision(proxy) && onLayers(proxy, layers);
    }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        // The probe may come as either side of the pair.
        const btCollisionObject* other =
            a->getCollisionObject() == probe ? b->getCollisionObject() : a->getCollisionObject();
        if (std::find(found.begin(), found.end(), other) == found.end()) found.push_back(other);
        return 0;
    }
    uint32_t layers;
    const btCollisionObject* probe = nullptr;
    std::vector<const btCollisionObject*> found;
};

}  // namespace

// Member order matters, as destruction runs backwards: objects go before the shapes they point to,
// and the world goes before its solver, broadphase and dispatcher. capsuleBox comes first so that
// it outlives the dispatcher it is registered with.
struct BulletBaseline::Impl {
    struct Trigger {
        btCollisionObject* object;
        btTransform local;
    };
    struct Entry {
        Kind kind = Kind::Static;
        btRigidBody* body = nullptr;
        btCompoundShape* compound = nullptr;
        // Parallel to the item's parts: solid, trigger, solid in a compound gives 0, -1, 1.
        std::vector<int> child;  // compound child of each part, or -1
        std::vector<Trigger> triggers;
        btTransform pose;  // read back after each step
    };

    detail::CapsuleBoxAlgorithm::CreateFunc capsuleBox;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<Entry> entries;
    btSphereShape sweepSphere{1.f};
    btSphereShape probeSphere{1.f};
    btCollisionObject probe;
    std::vector<std::pair<btScalar, int>> order;
    std::size_t touching = 0;

    // The objects are destroyed before the world, whose destructor would otherwise walk pointers
    // to freed memory.
    ~Impl() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }

    // The returned pointer stays valid as the vector grows, because only the owning pointers move.
    btCollisionShape* keep(std::unique_ptr<btCollisionShape> s) {
        shapes.push_back(std::move(s));
        return shapes.back().get();
    }

    // Each static part becomes an object of its own, with no body to tie them together. The layer
    // must be 0 to 31 for the shift.
    void addStatic(const Part& p, const btTransform& frame) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(keep(shapeOf(p)));
        o->setWorldTransform(frame * btTransform(btQuaternion::getIdentity(), toBt(p.offset)));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        o->setUserIndex(int(1u << p.layer));
        // Marked asleep so that a step does not refresh the bounds of something that stays put.
        o->forceActivationState(ISLAND_SLEEPING);
        const int group = groups::groupFor(false, false, p.trigger);
        world.addCollisionObject(o.get(), group, groups::maskFor(group));
        objects.push_back(std::move(o));
    }

    // Solid parts share one rigid body, while each trigger part becomes a separate object that has
    // to be moved after it.
    void addBody(const Item& item, Entry& e, const btTransform& frame) {
        const bool kinematic = item.kind == Kind::Kinematic;
        std::vector<const Part*> solids;
        for (const Part& p : item.parts)
            if (!p.trigger) solids.push_back(&p);
        btCollisionShape* shape;
        uint32_t layers = 0;
        // A lone solid at the origin needs no compound. Any other case does, even a single offset
        // part, since a body's shape is centred on its origin.
        if (solids.size() == 1 && solids[0]->offset == Vec3(0.f)) {
            shape = keep(shapeOf(*solids[0]));
            layers = 1u << solids[0]->layer;
        } else {
            auto compound = std::make_unique<btCompoundShape>(false);
            for (const Part* p : solids) {
                compound->addChildShape(btTransform(btQuaternion::getIdentity(), toBt(p->offset)),
                                        keep(shapeOf(*p)));
                // The body answers for all its parts' layers: parts on layers 3 and 5 give 8 | 32
                // = 40, and a query for either finds the whole body.
                layers |= 1u << p->layer;
            }
            e.compound = compound.get();
            shape = keep(std::move(compound));
        }
        btVector3 inertia(0, 0, 0);
        if (!kinematic) shape->calculateLocalInertia(item.mass, inertia);
        // Bullet treats zero mass as immovable by forces, which a kinematic body needs. With no
        // motion state, the pose comes from the start transform set next.
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0.f : item.mass, nullptr, shape, inertia);
        info.m_startWorldTransform = frame;
        auto body = std::make_unique<btRigidBody>(info);
        body->setUserIndex(int(layers));
        if (kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setActivationState(DISABLE_DEACTIVATION);
        }
        if (item.freezeRotation) body->setAngularFactor(btVector3(0, 0, 0));
        // the same physics as the layer's defaults
        const PhysicsSettings settings;
        body->setSleepingThresholds(settings.sleepLinearSpeed, settings.sleepAngularSpeed);
        // Bullet scales angular velocity by (1 - damping) to the power of the step time. This
        // damping leaves exp(-0.05), about 0.951, after one second whatever the step length.
        body->setDamping(0, 1 - std::exp(-kAngularDrag));
        const int group = groups::groupFor(true, kinematic, false);
        world.addRigidBody(body.get(), group, groups::maskFor(group));
        if (item.asleep) body->forceActivationState(ISLAND_SLEEPING);
        e.body = body.get();
        objects.push_back(std::move(body));

        // Counts solids in the same order as they were added to the compound above, so the numbers
        // match Bullet's child indices.
        int child = 0;
        for (const Part& p : item.parts) {
            if (!p.trigger) {
                e.child.push_back(e.compound ? child++ : -1);
                continue;
            }
            e.child.push_back(-1);
            const btTransform local(btQuaternion::getIdentity(), toBt(p.offset));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(keep(shapeOf(p)));
            o->setWorldTransform(frame * local);
            o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                 btCollisionObject::CF_NO_CONTACT_RESPONSE);
            o->setUserIndex(int(1u << p.layer));
            // Left active so that the trigger keeps being tested, and barred from sleeping when
            // its body is.
            o->forceActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
            const int tgroup = groups::groupFor(true, kinematic, true);
            world.addCollisionObject(o.get(), tgroup, groups::maskFor(tgroup));
            e.triggers.push_back({o.get(), local});
            objects.push_back(std::move(o));
        }
    }
};

BulletBaseline::BulletBaseline(const std::vector<Item>& items) : impl_(std::make_unique<Impl>()) {
    Impl& s = *impl_;
    s.world.setGravity(btVector3(0, -9.81f, 0));
    // A step then refreshes the bounds of active objects only, so code that moves an object by
    // hand must call updateSingleAabb itself.
    s.world.setForceUpdateAllAabbs(false);
    // the same pairing as the scene, so that the two differ by the layer alone
    detail::useCapsuleBoxContacts(s.dispatcher, s.capsuleBox);
    s.probe.setCollisionShape(&s.probeSphere);
    for (const Item& item : items) {
        // Static items get an entry too, which keeps entry and item indices equal. The reference
        // holds only until the next emplace_back.
        Impl::Entry& e = s.entries.emplace_back();
        e.kind = item.kind;
        e.pose = toBt(item.position, item.rotation);
        if (item.kind == Kind::Static)
            for (const Part& p : item.parts) s.addStatic(p, e.pose);
        else
            s.addBody(item, e, e.pose);
    }
}

BulletBaseline::~BulletBaseline() = default;

// Teleports a body and its triggers; static items are left alone.
void BulletBaseline::place(std::size_t item, const Vec3& position, const Quat& rotation) {
    Impl::Entry& e = impl_->entries[item];
    if (!e.body) return;
    const btTransform frame = toBt(position, rotation);
    e.body->setWorldTransform(frame);
    // Bullet derives a kinematic body's velocity from the gap between these two transforms.
    // Setting both makes this a jump with no speed.
    e.body->setInterpolationWorldTransform(frame);
    // A sleeping body would otherwise hang at its new place without falling.
    if (e.kind == Kind::Dynamic) e.body->activate(true);
    impl_->world.updateSingleAabb(e.body);
    for (auto& t : e.triggers) {
        t.object->setWorldTransform(frame * t.local);
        impl_->world.updateSingleAabb(t.object);
    }
}

// Static items have no body, so their starting pose is returned.
Vec3 BulletBaseline::position(std::size_t item) const {
    const Impl::Entry& e = impl_->entries[item];
    return detail::toVec3(e.body ? e.body->getWorldTransform().getOrigin() : e.pose.getOrigin());
}

// Does nothing for static items, triggers and bodies with a single centred shape. The compound
// test comes first because a static item's child list is empty. Mass and inertia keep their
// original values.
void BulletBaseline::movePart(std::size_t item, std::size_t part, const Vec3& offset) {
    Impl::Entry& e = impl_->entries[item];
    if (!e.compound || e.child[part] < 0) return;
    e.compound->updateChildTransform(e.child[part], btTransform(btQuaternion::getIdentity(), toBt(offset)));
    impl_->world.updateSingleAabb(e.body);
}

void BulletBaseline::step(float seconds) {
    Impl& s = *impl_;
    // With zero substeps allowed, Bullet takes one step of exactly the given length instead of
    // splitting it into fixed ones.
    s.world.stepSimulation(seconds, 0, seconds);
    for (Impl::Entry& e : s.entries) {
        // Only dynamic bodies are moved by the simulation. Kinematic ones had their triggers moved
        // in place().
        if (e.kind != Kind::Dynamic || !e.body->isActive()) continue;
        e.pose = e.body->getWorldTransform();
        for (auto& t : e.triggers) {
            t.object->setWorldTransform(e.pose * t.local);
            s.world.updateSingleAabb(t.object);
        }
    }
    s.touching = 0;
    // Bullet keeps contact points for shapes that are still slightly apart, so a pair counts only
    // if some point is within 0.01. Distances of 0.015 and 0.004 make one touching pair, and the
    // break stops a second close point from counting it again.
    for (int i = 0; i < s.dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = s.dispatcher.getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j)
            if (m->getContactPoint(j).getDistance() <= 0.01f) {
                ++s.touching;
                break;
            }
    }
}

// The ray's reach is direction times distance, so direction must have unit length for distance to
// be true.
bool BulletBaseline::raycast(const Vec3& origin, const Vec3& direction, float distance, uint32_t layers) {
    const btVector3 from = toBt(origin), to = toBt(origin + direction * distance);
    Filtered<btCollisionWorld::ClosestRayResultCallback> ray(layers, from, to);
    // Must be set before rayTest; it picks the GJK cast over Bullet's default subsimplex one.
    ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->world.rayTest(from, to, ray);
    return ray.hasHit();
}

std::size_t BulletBaseline::raycastAll(const Vec3& origin, const Vec3& direction, float distance,
                                       uint32_t layers) {
    const btVector3 from = toBt(origin), to = toBt(origin + direction * distance);
    Filtered<btCollisionWorld::AllHitsRayResultCallback> ray(layers, from, to);
    ray.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->world.rayTest(from, to, ray);
    // Kept between calls so that its storage is reused. Hits sort nearest first by fraction along
    // the ray, with equal fractions ordered by index.
    auto& order = impl_->order;
    order.clear();
    for (int i = 0; i < ray.m_hitFractions.size(); ++i) order.emplace_back(ray.m_hitFractions[i], i);
    std::sort(order.begin(), order.end());
    return order.size();
}

bool BulletBaseline::sphereCast(const Vec3& origin, float radius, const Vec3& direction, float distance,
                                uint32_t layers) {
    // The one sweep sphere is resized for each call, so two sweeps cannot run at the same time.
    impl_->sweepSphere.setUnscaledRadius(radius);
    const btVector3 from = toBt(origin), to = toBt(origin + direction * distance);
    Filtered<btCollisionWorld::ClosestConvexResultCallback> sweep(layers, from, to);
    impl_->world.convexSweepTest(&impl_->sweepSphere, btTransform(btQuaternion::getIdentity(), from),
                                 btTransform(btQuaternion::getIdentity(), to), sweep);
    return sweep.hasHit();
}

// The probe is never added to the world: contactTest needs just its shape and transform. It must
// be set on the callback first, or the callback could not tell which side is the other object.
std::size_t BulletBaseline::overlapSphere(const Vec3& centre, float radius, uint32_t layers) {
    Impl& s = *impl_;
    s.probeSphere.setUnscaledRadius(radius);
    s.probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    Overlaps overlaps(layers);
    overlaps.probe = &s.probe;
    s.world.contactTest(&s.probe, overlaps);
    return overlaps.found.size();
}

// Counts Bullet objects, not items: a static item of three parts adds 3, and a body with two
// triggers also adds 3.
std::size_t BulletBaseline::objectCount() const {
    return impl_->objects.size();
}

std::size_t BulletBaseline::awakeBodies() const {
    std::size_t n = 0;
    // The kind test guards the body pointer, which is null for static items.
    for (const Impl::Entry& e : impl_->entries) n += e.kind == Kind::Dynamic && e.body->isActive();
    return n;
}

// The count taken by the last step, 0 before the first; moving a body does not change it.
std::size_t BulletBaseline::contacts() const {
    return impl_->touching;
}

// Pairs whose bounding boxes overlap, whether or not the shapes touch.
std::size_t BulletBaseline::pairs() const {
    return std::size_t(impl_->world.getPairCache()->getNumOverlappingPairs());
}

}  // namespace engine
