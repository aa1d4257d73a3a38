// Building a body's Bullet side from its component and colliders: the shape (one collider's own, or a
// compound), mass and inertia, kind, filters, and the motion settings.

#include <cmath>

#include "engine/physics/bullet/bullet_convert.h"
#include "engine/physics/bullet/bullet_scene.h"
#include "engine/physics/bullet/collision_groups.h"
#include "engine/physics/bullet/scene_frames.h"
#include "engine/physics/rigid_body.h"

namespace engine::detail {
namespace {

/// kilograms times square metres per kilogram: a body without a solid collider turns like a half-metre ball
constexpr float kBareInertiaPerKg = 0.1f;

/// Bullet damps as v *= (1 - d)^dt; this makes the fall exponential at the rate of the drag.
float dampingFor(float drag) {
    return 1.f - std::exp(-drag);
}

}  // namespace

void BulletScene::addTrigger(ColliderBinding& c) {
    const BodyBinding& b = *c.body;
    const bool kinematic = b.component->kinematic_;
    const int group = groups::groupFor(true, kinematic, true);
    if (btBroadphaseProxy* proxy = c.object->getBroadphaseHandle()) {
        if (proxy->m_collisionFilterGroup == group) return;
        dynamics_->removeCollisionObject(c.object.get());
    }
    // moved by this layer, never by Bullet
    c.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
    c.object->forceActivationState(kinematic ? DISABLE_DEACTIVATION
                                             : (b.body->isActive() ? ACTIVE_TAG : ISLAND_SLEEPING));
    dynamics_->addCollisionObject(c.object.get(), group, groups::maskFor(group));
}

void BulletScene::rebuild(BodyBinding& b) {
    RigidBody& rb = *b.component;
    btRigidBody& body = *b.body;
    if (b.inWorld) dynamics_->removeRigidBody(&body);
    b.inWorld = false;

    btCollisionShape* shape = &emptyShape_;
    for (std::size_t i = 0; i < b.solids.size(); ++i) b.solids[i]->childIndex = int(i);
    if (b.solids.size() == 1 && nearlyEqual(b.solids[0]->local, btTransform::getIdentity())) {
        shape = b.solids[0]->shape.get();
        if (b.compound) b.spareCompound = std::move(b.compound);
    } else if (!b.solids.empty()) {
        BindingPool::buildCompound(b);
        shape = b.compound.get();
    } else if (b.compound) {
        b.spareCompound = std::move(b.compound);
    }
    body.setCollisionShape(shape);

    const int kindFlags = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT;
    if (rb.kinematic_) {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.setCollisionFlags((body.getCollisionFlags() & ~kindFlags) |
                               btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        // a sleeping kinematic body would stop reporting contacts
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float bare = kBareInertiaPerKg * rb.mass_;
        btVector3 inertia(bare, bare, bare);
        if (!b.solids.empty()) shape->calculateLocalInertia(rb.mass_, inertia);
        body.setCollisionFlags(body.getCollisionFlags() & ~kindFlags);
        body.setMassProps(rb.mass_, inertia);
        body.updateInertiaTensor();
        if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    // A kinematic body without a solid part touches nothing and is moved by its object alone, so Bullet
    // need not see it; a bare dynamic one still falls, carrying its triggers.
    if (!rb.kinematic_ || !b.solids.empty()) {
        const int group = b.solids.empty() ? 0 : groups::groupFor(true, rb.kinematic_, false);
        dynamics_->addRigidBody(&body, group, group ? groups::maskFor(group) : 0);
        b.inWorld = true;
    }
    applyMotionSettings(b);
    b.kinematic = rb.kinematic_;
    for (ColliderBinding* t : b.triggers) addTrigger(*t);
    b.dirty = false;
}

void BulletScene::applyMotionSettings(BodyBinding& b) {
    const RigidBody& rb = *b.component;
    btRigidBody& body = *b.body;
    if (rb.useGravity_) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(dynamics_->getGravity());
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    body.setDamping(dampingFor(rb.drag_), dampingFor(rb.angularDrag_));
    const auto freeAlong = [&](RigidBodyConstraints c) { return any(rb.constraints_ & c) ? 0.f : 1.f; };
    using C = RigidBodyConstraints;
    body.setLinearFactor(btVector3(freeAlong(C::FreezePositionX), freeAlong(C::FreezePositionY),
                                   freeAlong(C::FreezePositionZ)));
    body.setAngularFactor(btVector3(freeAlong(C::FreezeRotationX), freeAlong(C::FreezeRotationY),
                                    freeAlong(C::FreezeRotationZ)));
    body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
    body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
    body.setSleepingThresholds(settings_.sleepLinearSpeed, settings_.sleepAngularSpeed);
}

}  // namespace engine::detail
