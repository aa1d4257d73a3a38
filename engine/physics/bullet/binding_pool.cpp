// Bullet's own objects are made anew in place, so one handed out again starts exactly as a new one would.

#include "engine/physics/bullet/binding_pool.h"

#include <new>

namespace engine::detail {
namespace {

/// spare bindings looked through for the one a returning collider had, newest first
constexpr std::size_t kSpareSearch = 64;
/// room a new body's lists start with: most bodies have fewer parts
constexpr std::size_t kBodySolids = 8;
constexpr std::size_t kBodyTriggers = 4;

}  // namespace

BindingPool::~BindingPool() {
    for (ColliderBinding* c : spareColliders_) delete c;
    for (BodyBinding* b : spareBodies_) delete b;
}

ColliderBinding* BindingPool::take(const Collider& collider) {
    if (spareColliders_.empty()) return new ColliderBinding;
    // the one this collider had keeps the shape it needs
    const std::size_t size = spareColliders_.size();
    for (std::size_t k = 0; k < size && k < kSpareSearch; ++k) {
        if (spareColliders_[size - 1 - k]->lastCollider != &collider) continue;
        std::swap(spareColliders_[size - 1 - k], spareColliders_.back());
        break;
    }
    ColliderBinding* c = spareColliders_.back();
    spareColliders_.pop_back();
    return c;
}

void BindingPool::giveBack(ColliderBinding* c) {
    // everything but what costs an allocation to make again
    const Collider* served = c->collider;
    std::unique_ptr<btCollisionShape> shape = std::move(c->shape);
    const ShapeDims dims = c->dims;
    std::unique_ptr<btCollisionObject> spare = std::move(c->spareObject);
    if (!spare) spare = std::move(c->object);
    *c = ColliderBinding();
    c->shape = std::move(shape);
    c->dims = dims;
    c->spareObject = std::move(spare);
    c->lastCollider = served;
    spareColliders_.push_back(c);
}

void BindingPool::reserve(std::size_t colliders, std::size_t bodies, std::size_t collidersInUse,
                          std::size_t bodiesInUse) {
    const std::size_t haveColliders = collidersInUse + spareColliders_.size();
    spareColliders_.reserve(colliders);
    for (std::size_t i = haveColliders; i < colliders; ++i) spareColliders_.push_back(new ColliderBinding);
    const std::size_t haveBodies = bodiesInUse + spareBodies_.size();
    spareBodies_.reserve(bodies);
    for (std::size_t i = haveBodies; i < bodies; ++i) spareBodies_.push_back(newBodyBinding());
}

BodyBinding* BindingPool::newBodyBinding() {
    auto* b = new BodyBinding;
    b->solids.reserve(kBodySolids);
    b->triggers.reserve(kBodyTriggers);
    return b;
}

BodyBinding* BindingPool::takeBody() {
    if (spareBodies_.empty()) return newBodyBinding();
    BodyBinding* b = spareBodies_.back();
    spareBodies_.pop_back();
    return b;
}

void BindingPool::giveBack(BodyBinding* b) {
    std::unique_ptr<btRigidBody> body = std::move(b->body);
    std::unique_ptr<btCompoundShape> compound = std::move(b->compound);
    if (!compound) compound = std::move(b->spareCompound);
    std::vector<ColliderBinding*> solids = std::move(b->solids);
    std::vector<ColliderBinding*> triggers = std::move(b->triggers);
    solids.clear();
    triggers.clear();
    *b = BodyBinding();
    b->body = std::move(body);
    // its children are shapes of colliders gone elsewhere: emptied before it is used again
    b->spareCompound = std::move(compound);
    b->solids = std::move(solids);
    b->triggers = std::move(triggers);
    spareBodies_.push_back(b);
}

std::unique_ptr<btCollisionObject> BindingPool::freshObject(ColliderBinding& c) {
    if (!c.spareObject) return std::make_unique<btCollisionObject>();
    std::unique_ptr<btCollisionObject> object = std::move(c.spareObject);
    object->~btCollisionObject();
    new (object.get()) btCollisionObject();
    return object;
}

void BindingPool::makeBody(BodyBinding& b, const btRigidBody::btRigidBodyConstructionInfo& info) {
    if (!b.body) {
        b.body = std::make_unique<btRigidBody>(info);
        return;
    }
    b.body->~btRigidBody();
    new (b.body.get()) btRigidBody(info);
}

void BindingPool::buildCompound(BodyBinding& b) {
    std::unique_ptr<btCompoundShape> compound = std::move(b.compound);
    if (!compound) compound = std::move(b.spareCompound);
    if (compound) {
        while (compound->getNumChildShapes() > 0)
            compound->removeChildShapeByIndex(compound->getNumChildShapes() - 1);
    } else {
        // few children: a plain list is quicker than a tree, and queries on it allocate nothing
        compound = std::make_unique<btCompoundShape>(false, int(b.solids.size()));
    }
    for (ColliderBinding* c : b.solids) compound->addChildShape(c->local, c->shape.get());
    // the bounds from the children alone, as a new compound would have them
    compound->recalculateLocalAabb();
    b.compound = std::move(compound);
}

}  // namespace engine::detail
