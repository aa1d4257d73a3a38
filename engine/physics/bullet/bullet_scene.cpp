/*
 * Keeps a Bullet dynamics world matched to the engine's colliders and rigid bodies. An enabled
 * collider waits in pending_ until a flush places it, as a part of the nearest body above it or as
 * a Bullet object of its own; a changed body waits in dirtyBodies_ for its rebuild. Bullet objects
 * carry a user index and pointer back to their binding, by which the pair filter and colliderAt
 * tell whose part was met. A step syncs transforms in, simulates, writes poses back and reports
 * contacts last, so contact hooks run once the simulation is done.
 */
#include "engine/physics/bullet/bullet_scene.h"

#include <algorithm>

#include "engine/object/object.h"
#include "engine/object/world.h"
#include "engine/physics/bullet/bullet_convert.h"
#include "engine/physics/bullet/bullet_heap.h"
#include "engine/physics/bullet/collision_groups.h"
#include "engine/physics/bullet/scene_frames.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace engine::detail {
namespace {

/// Groups and masks first, then: the parts of one body never touch each other.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides must accept the other, so a mask that leaves out the other's group on one
        // side is enough to refuse the pair.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        // A collider without a body has no owner and passes here; two triggers of one body, or a
        // trigger and its own body, share the same BodyBinding pointer and are refused.
        const void* owner = ownerOf(*p0);
        return !owner || owner != ownerOf(*p1);
    }
    static const void* ownerOf(const btBroadphaseProxy& proxy) {
        auto* o = static_cast<const btCollisionObject*>(proxy.m_clientObject);
        if (o->getUserIndex() == kBodyObject) return o->getUserPointer();
        // Reads the binding's body, so place sets c.body before the object is added to Bullet.
        if (o->getUserIndex() == kColliderObject)
            return static_cast<ColliderBinding*>(o->getUserPointer())->body;
        return nullptr;
    }
};

}  // namespace

// ---- bindings ------------------------------------------------------------------------------------

void ColliderBinding::see(const Object& o) {
    // Snapshot of the pose and parent the binding was last placed with, kept for telling later
    // whether the object has moved.
    seenVersion = o.transformVersion();
    seenParent = o.parent();
    seenLocalPosition = o.localPosition();
    seenLocalRotation = o.localRotation();
    seenLocalScale = o.localScale();
}

PlacedShape ColliderBinding::placed() const {
    // A static collider or a trigger has its own Bullet object with a world pose. A solid on a
    // body has none, so its pose is the body's current one times the fixed offset computed in
    // place.
    return {dims, object ? object->getWorldTransform() : body->body->getWorldTransform() * local};
}

ColliderBinding* BodyBinding::solidAt(int childIndex) const {
    if (solids.empty()) return nullptr;
    // Without a compound the body uses its single solid's shape directly, and the child index
    // Bullet reports means nothing.
    if (!compound) return solids[0];
    // With three solids, 0 to 2 name a collider, while -1 or 3 gives nullptr.
    return childIndex >= 0 && std::size_t(childIndex) < solids.size() ? solids[std::size_t(childIndex)]
                                                                      : nullptr;
}

ColliderBinding* BulletScene::colliderAt(const btCollisionObject* object, int childIndex) {
    if (!object) return nullptr;
    // The user index says which binding type the untyped user pointer holds, so it has to be read
    // before the cast.
    switch (object->getUserIndex()) {
        case kColliderObject:
            return static_cast<ColliderBinding*>(object->getUserPointer());
        case kBodyObject:
            return static_cast<const BodyBinding*>(object->getUserPointer())->solidAt(childIndex);
        default:
            return nullptr;
    }
}

// ---- the world -----------------------------------------------------------------------------------

namespace {

/// Bullet's default pools hold 4,096 contact manifolds and 4,096 collision algorithms (4.4 MB, most of a
/// headless game's memory); the game's busiest frames use a few hundred. Past a pool Bullet takes the heap.
btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

}  // namespace

BulletScene::BulletScene(World& world, const PhysicsSettings& settings)
    : world_(world),
      settings_(settings),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>(collisionPools())),
      dispatcher_(std::make_unique<SceneDispatcher>(configuration_.get(), triggerPairs_)),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      pairFilter_(std::make_unique<PairFilter>()),
      dynamics_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                          configuration_.get())) {
    // Also references the heap's source file from here, so that a linker keeps it and its
    // installation at startup.
    bullet_heap::install();
    dynamics_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
    useCapsuleBoxContacts(*dispatcher_, capsuleBox_);
    dynamics_->setGravity(toBt(settings_.gravity));
    // A setting of 0 or below still gives the solver one iteration.
    dynamics_->getSolverInfo().m_numIterations = std::max(1, settings_.solverIterations);
    // static objects sleep and are re-bounded only when moved (syncCollider)
    dynamics_->setForceUpdateAllAabbs(false);
}

BulletScene::~BulletScene() {
    // bodies leave Bullet first: their shapes point at their colliders' shapes
    for (BodyBinding* b : bodies_)
        if (b->inWorld) dynamics_->removeRigidBody(b->body.get());
    // These bindings are deleted directly, not given back to the pool. Clearing binding_ makes a
    // later detach from the component return at once.
    for (ColliderBinding* c : placed_) {
        if (c->object) dynamics_->removeCollisionObject(c->object.get());
        c->collider->binding_ = nullptr;
        delete c;
    }
    // Pending bindings have no object in Bullet, so there is nothing to remove from the world
    // first.
    for (ColliderBinding* c : pending_) {
        c->collider->binding_ = nullptr;
        delete c;
    }
    for (BodyBinding* b : bodies_) {
        b->component->binding_ = nullptr;
        delete b;
    }
}

void BulletScene::setGravity(const Vec3& gravity) {
    settings_.gravity = gravity;
    // Bullet hands the new gravity only to awake bodies
    for (BodyBinding* b : bodies_) b->body->activate();
    dynamics_->setGravity(toBt(gravity));
}

// ---- membership ----------------------------------------------------------------------------------

void BulletScene::attach(Collider& collider) {
    // Attaching twice is harmless: the first binding stays, along with its place in the queue.
    if (collider.binding_) return;
    ColliderBinding* c = pool_.take(collider);
    c->scene = this;
    c->collider = &collider;
    c->owner = &collider.object();
    c->colliderId = collider.id();
    // A fresh number per attach: a collider disabled and enabled again no longer matches contacts
    // recorded under its old serial. Reseating keeps the binding and therefore the serial.
    c->serial = nextSerial_++;
    c->pending = true;
    pending_.push_back(c);
    collider.binding_ = c;
}

void BulletScene::detach(Collider& collider) {
    ColliderBinding* c = collider.binding_;
    if (!c) return;
    // The flag tells which list holds the binding: pending_ before placement, placed_ after it.
    if (c->pending)
        std::erase(pending_, c);
    else
        removeFromBullet(*c);
    collider.binding_ = nullptr;
    pool_.giveBack(c);
}

void BulletScene::reseat(Collider& collider) {
    // A pending collider needs nothing here, since place reads its settings afresh when the flush
    // reaches it.
    if (ColliderBinding* c = collider.binding_; c && !c->pending) unplace(*c);
}

void BulletScene::attach(RigidBody& rb) {
    if (rb.binding_) return;
    BodyBinding* b = pool_.takeBody();
    b->scene = this;
    b->component = &rb;
    b->kinematic = rb.kinematic_;
    Object& o = rb.object();
    // The shared empty shape stands in until the rebuild queued by markDirty below; no collider is
    // known to belong to the body yet.
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, &emptyShape_);
    info.m_startWorldTransform = bodyFrame(o);
    BindingPool::makeBody(*b, info);
    b->body->setUserPointer(b);
    b->body->setUserIndex(kBodyObject);
    // A kinematic body is moved by code, so stored velocities are not handed to it.
    if (!rb.kinematic_) {
        b->body->setLinearVelocity(toBt(rb.velocity_));
        b->body->setAngularVelocity(toBt(rb.angularVelocity_));
    }
    b->seenVersion = o.transformVersion();
    b->seenScale = o.lossyScale();
    b->wasActive = true;
    // Index of this body in bodies_, which lets detach remove it without a search.
    b->slot = bodies_.size();
    bodies_.push_back(b);
    // Must be set before the loop below, because nearestBody passes over a rigid body that has no
    // binding.
    rb.binding_ = b;
    markDirty(*b);

    // colliders below that were static or part of an outer body now belong to this one
    colliderScratch_.clear();
    o.getComponentsInChildren(colliderScratch_);
    for (Collider* collider : colliderScratch_) {
        ColliderBinding* c = collider->binding_;
        // Pending colliders find this body by themselves when placed. The nearestBody test leaves
        // alone those under another body nested further down.
        if (c && !c->pending && c->body != b && nearestBody(*collider) == b) unplace(*c);
    }
}

void BulletScene::detach(RigidBody& rb) {
    BodyBinding* b = rb.binding_;
    if (!b) return;
    btRigidBody& body = *b->body;
    // Saved on the component so that attach can give the same motion back when the body is enabled
    // again; a kinematic body stores zero.
    rb.velocity_ = rb.kinematic_ ? Vec3(0.f) : toVec3(body.getLinearVelocity());
    rb.angularVelocity_ = rb.kinematic_ ? Vec3(0.f) : toVec3(body.getAngularVelocity());
    if (b->inWorld) dynamics_->removeRigidBody(&body);
    // its colliders wait for their new place (an outer body, or static) until the next flush
    bindingScratch_ = b->solids;
    bindingScratch_.insert(bindingScratch_.end(), b->triggers.begin(), b->triggers.end());
    for (ColliderBinding* c : bindingScratch_) {
        // Only triggers have an object of their own here. Solids keep their shape in the binding,
        // so place can use it again if the dimensions are unchanged.
        if (c->object) {
            dynamics_->removeCollisionObject(c->object.get());
            c->spareObject = std::move(c->object);
        }
        c->body = nullptr;
        dropPlaced(*c);
        c->pending = true;
        pending_.push_back(c);
    }
    // Otherwise the next flush would rebuild a binding already returned to the pool.
    std::erase(dirtyBodies_, b);
    // The last body fills the gap: removing A from [A, B, C] gives [C, B], and C's slot becomes 0.
    // The order of bodies_ is therefore not stable.
    BodyBinding* last = bodies_.back();
    bodies_[b->slot] = last;
    last->slot = b->slot;
    bodies_.pop_back();
    rb.binding_ = nullptr;
    pool_.giveBack(b);
}

void BulletScene::markDirty(BodyBinding& b) {
    // The flag keeps a body in the list once, however many of its colliders change before the
    // flush.
    if (b.dirty) return;
    b.dirty = true;
    dirtyBodies_.push_back(&b);
}

BodyBinding* BulletScene::nearestBody(const Collider& collider) const {
    // Starts at the collider's own object, so a body there wins over one on a parent. Disabled
    // bodies have no binding and are passed over.
    for (const Object* o = &collider.object(); o; o = o->parent())
        for (const auto& component : o->components())
            if (auto* rb = dynamic_cast<RigidBody*>(component.get());
                rb && rb->binding_ && rb->binding_->scene == this)
                return rb->binding_;
    return nullptr;
}

void BulletScene::flushNow() {
    // Placing comes first because it adds solids to bodies and marks them dirty; each body is then
    // rebuilt once with its full set.
    for (std::size_t i = 0; i < pending_.size(); ++i) place(*pending_[i]);
    pending_.clear();
    for (BodyBinding* b : dirtyBodies_) rebuild(*b);
    dirtyBodies_.clear();
    // no body holds these any more: back to their bindings, unless those have a shape again
    for (Retired& r : retired_) {
        // If the owner was placed again with a new shape, the old one is destroyed by the clear
        // below, after the rebuild has let go of it.
        if (r.owner->shape) continue;
        r.owner->shape = std::move(r.shape);
        r.owner->dims = r.dims;
    }
    retired_.clear();
}

void BulletScene::place(ColliderBinding& c) {
    c.pending = false;
    Collider& collider = *c.collider;
    c.trigger = collider.isTrigger();
    const Object& o = collider.object();
    c.see(o);
    c.seenParents = parentChain(o);
    c.seenScale = o.lossyScale();
    ShapeDims dims;
    collider.describe(c.seenScale, dims);
    // The shape is kept when the dimensions match. A solid taken off a living body has lost its
    // shape to retired_, so it gets a new one here.
    if (!c.shape || !sameShape(dims, c.dims)) c.shape = makeShape(dims);
    c.dims = dims;

    BodyBinding* body = nearestBody(collider);
    c.body = body;
    const btTransform frame = colliderFrame(o, collider.center());
    // Offset of the collider in the body's frame: with an unrotated body at (10, 0, 0) and the
    // collider's centre at (12, 1, 0), local is (2, 1, 0). placed() multiplies it back.
    c.local = body ? bodyFrame(body->component->object()).inverseTimes(frame) : btTransform::getIdentity();
    c.slot = placed_.size();
    placed_.push_back(&c);

    if (body && !collider.isTrigger()) {
        // Taken before the push, so the third solid gets index 2, matching its position in solids.
        c.childIndex = int(body->solids.size());
        body->solids.push_back(&c);
        markDirty(*body);
        return;
    }
    c.object = BindingPool::freshObject(c);
    c.object->setCollisionShape(c.shape.get());
    c.object->setWorldTransform(frame);
    c.object->setUserPointer(&c);
    c.object->setUserIndex(kColliderObject);
    // A trigger on a body stays a separate object, so the body's own collision shape is made of
    // solids alone.
    if (body) {
        body->triggers.push_back(&c);
        addTrigger(c);
        return;
    }
    const bool trigger = collider.isTrigger();
    c.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Bullet skips sleeping objects when it refreshes bounds, now that forced updates are off, so
    // static scenery costs nothing there.
    c.object->forceActivationState(ISLAND_SLEEPING);
    const int group = groups::groupFor(false, false, trigger);
    dynamics_->addCollisionObject(c.object.get(), group, groups::maskFor(group));
    sync_.wakeAround(*c.object);
}

void BulletScene::dropPlaced(ColliderBinding& c) {
    // Same swap with the last entry as for bodies. The binding's own slot is stale afterwards,
    // until place assigns a new one.
    ColliderBinding* last = placed_.back();
    placed_[c.slot] = last;
    last->slot = c.slot;
    placed_.pop_back();
}

void BulletScene::removeFromBullet(ColliderBinding& c) {
    if (c.object) {
        // Done while the object is still in the world; place makes the matching call after adding
        // it.
        if (!c.body) sync_.wakeAround(*c.object);
        dynamics_->removeCollisionObject(c.object.get());
        c.spareObject = std::move(c.object);
        if (c.body) std::erase(c.body->triggers, &c);
    } else if (c.body) {
        std::erase(c.body->solids, &c);
        markDirty(*c.body);
        // The forced form also wakes a kinematic body, which a plain activate() ignores.
        c.body->body->activate(true);
        // The body still points at this shape until its rebuild, and place may give c another
        // before that. Moving it to retired_ keeps it alive in between.
        retired_.push_back({&c, c.dims, std::move(c.shape)});
    }
    c.body = nullptr;
    dropPlaced(c);
}

void BulletScene::unplace(ColliderBinding& c) {
    removeFromBullet(c);
    // The binding and its serial survive, so contacts already recorded still refer to the same
    // member.
    c.pending = true;
    pending_.push_back(&c);
}

// ---- stepping ------------------------------------------------------------------------------------

void BulletScene::step(float seconds) {
    sync_.sync(true);
    // Drops the last step's touches, so that the update below reports those of this step.
    triggerPairs_.clear();
    // exactly one step of the given length: the frame loop owns fixed stepping and the time scale
    dynamics_->stepSimulation(seconds, 0, seconds);
    sync_.writeBack();
    contacts_.update(world_, *dispatcher_, triggerPairs_.touches(), settings_.contactOffset);
}

void BulletScene::reserveFor(std::size_t colliders, std::size_t bodies) {
    pool_.reserve(colliders, bodies, placed_.size() + pending_.size(), bodies_.size());
    // Placed and pending lists both get the full count, since a flush can move every collider from
    // one to the other.
    placed_.reserve(colliders);
    pending_.reserve(colliders);
    bodies_.reserve(bodies);
    dirtyBodies_.reserve(bodies);
    bindingScratch_.reserve(colliders);
    queries_.reserve(colliders);
    retired_.reserve(colliders);
    triggerPairs_.reserve(colliders);
}

}  // namespace engine::detail
