/*
 * Holds a body's settings and passes them on to its Bullet body while it is simulated. binding_
 * decides the path: when it is null, motion is kept in the fields and moves go to the object; when
 * it is set, motion is read from and written to the Bullet body. Enabling attaches the body to the
 * scene and disabling detaches it. Changes of mass or kinematic state only mark the binding dirty,
 * and ready() flushes such work before the body is used.
 */
#include "engine/physics/rigid_body.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/object/object.h"
#include "engine/physics/bullet/bullet_convert.h"
#include "engine/physics/bullet/bullet_scene.h"

namespace engine {

// Velocities are read through the accessors, since a simulated source has its current motion in
// the Bullet body and not in its fields. binding_ is left out and so starts as null; sharing it
// would make two components detach the same body.
RigidBody::RigidBody(const RigidBody& other)
    : ComponentOf(other),
      mass_(other.mass_),
      kinematic_(other.kinematic_),
      useGravity_(other.useGravity_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      constraints_(other.constraints_),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

RigidBody::~RigidBody() {
    // Covers a body destroyed while it is still attached.
    if (binding_) binding_->scene->detach(*this);
}

void RigidBody::onEnable() {
    if (auto* scene = detail::BulletScene::of(world())) scene->attach(*this);
}

void RigidBody::onDisable() {
    if (binding_) binding_->scene->detach(*this);
}

detail::BodyBinding* RigidBody::ready() const {
    // The flush comes before the binding is handed out, so callers work with a body whose pending
    // changes are applied.
    if (binding_) binding_->scene->flush();
    return binding_;
}

bool RigidBody::refuse(const Vec3& v, const char* what) const {
    if (isFinite(v)) return false;
    log::error(std::string("Refused a non-finite ") + what + " on " + object().name());
    return true;
}

// ---- settings ------------------------------------------------------------------------------------

void RigidBody::setMass(float kilograms) {
    if (!std::isfinite(kilograms) || kilograms <= 0) {
        log::error("Refused a mass of " + std::to_string(kilograms) + " kg on " + object().name());
        return;
    }
    mass_ = kilograms;
    if (binding_) binding_->scene->markDirty(*binding_);
}

void RigidBody::setKinematic(bool kinematic) {
    // Setting the same value again must return here, or it would stop a moving body.
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    // Cleared before the binding test, so a body that is not simulated also loses its stored
    // motion.
    velocity_ = angularVelocity_ = Vec3(0.f);
    if (!binding_) return;
    binding_->body->setLinearVelocity(btVector3(0, 0, 0));
    binding_->body->setAngularVelocity(btVector3(0, 0, 0));
    binding_->scene->markDirty(*binding_);
}

void RigidBody::setUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    if (binding_) {
        binding_->scene->applyMotionSettings(*binding_);
        // A sleeping body is not integrated, so without this it would hang in place after gravity
        // is turned on.
        binding_->body->activate();
    }
}

void RigidBody::setDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        log::error("Refused a drag of " + std::to_string(drag) + " on " + object().name());
        return;
    }
    drag_ = drag;
    if (binding_) binding_->scene->applyMotionSettings(*binding_);
}

void RigidBody::setAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) {
        log::error("Refused an angular drag of " + std::to_string(drag) + " on " + object().name());
        return;
    }
    angularDrag_ = drag;
    if (binding_) binding_->scene->applyMotionSettings(*binding_);
}

void RigidBody::setConstraints(RigidBodyConstraints constraints) {
    constraints_ = constraints;
    if (binding_) binding_->scene->applyMotionSettings(*binding_);
}

// ---- motion --------------------------------------------------------------------------------------

Vec3 RigidBody::velocity() const {
    return binding_ ? detail::toVec3(binding_->body->getLinearVelocity()) : velocity_;
}

void RigidBody::setVelocity(const Vec3& velocity) {
    if (refuse(velocity, "velocity")) return;
    if (!binding_) {
        if (!kinematic_) velocity_ = velocity;
        return;
    }
    if (kinematic_) return;  // a kinematic body's velocity is its motion
    btRigidBody& body = *binding_->body;
    // The factor removes motion along axes where it is 0: a velocity of (3, 4, 5) with factor (1,
    // 0, 1) becomes (3, 0, 5).
    body.setLinearVelocity(detail::toBt(velocity) * body.getLinearFactor());
    body.activate(true);
}

Vec3 RigidBody::angularVelocity() const {
    return binding_ ? detail::toVec3(binding_->body->getAngularVelocity()) : angularVelocity_;
}

void RigidBody::setAngularVelocity(const Vec3& velocity) {
    if (refuse(velocity, "angular velocity")) return;
    if (!binding_) {
        if (!kinematic_) angularVelocity_ = velocity;
        return;
    }
    if (kinematic_) return;
    btRigidBody& body = *binding_->body;
    body.setAngularVelocity(detail::toBt(velocity) * body.getAngularFactor());
    body.activate(true);
}

Vec3 RigidBody::position() const {
    if (!binding_) return object().position();
    // A pending target wins, so reading the position straight after movePosition gives the new
    // value before any step has run.
    if (binding_->hasMovePosition) return binding_->movePosition;
    return detail::toVec3(binding_->body->getWorldTransform().getOrigin());
}

Quat RigidBody::rotation() const {
    if (!binding_) return object().rotation();
    if (binding_->hasMoveRotation) return binding_->moveRotation;
    return detail::toQuat(binding_->body->getWorldTransform().getRotation());
}

void RigidBody::movePosition(const Vec3& position) {
    if (refuse(position, "position")) return;
    if (!binding_) return object().setPosition(position);
    // Only recorded here, so of several calls before a step the last one counts.
    binding_->movePosition = position;
    binding_->hasMovePosition = true;
}

void RigidBody::moveRotation(const Quat& rotation) {
    // The dot product is the squared length, so this refuses quaternions shorter than about
    // 0.000001, which cannot be normalized reliably.
    if (!isFinite(rotation) || glm::dot(rotation, rotation) < 1e-12f) {
        log::error("Refused a non-finite rotation on " + object().name());
        return;
    }
    if (!binding_) return object().setRotation(rotation);
    binding_->moveRotation = glm::normalize(rotation);
    binding_->hasMoveRotation = true;
}

// ---- sleep ---------------------------------------------------------------------------------------

bool RigidBody::isSleeping() const {
    // Kinematic bodies and bodies that are not simulated report false, whatever their activation
    // state.
    return binding_ && !kinematic_ && !binding_->body->isActive();
}

void RigidBody::sleep() {
    detail::BodyBinding* b = ready();
    if (!b || kinematic_) return;
    // Leftover velocity would otherwise resume when the body wakes.
    b->body->setLinearVelocity(btVector3(0, 0, 0));
    b->body->setAngularVelocity(btVector3(0, 0, 0));
    b->body->forceActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() {
    // The argument forces activation, which Bullet would otherwise skip for static and kinematic
    // objects.
    if (binding_) binding_->body->activate(true);
}

}  // namespace engine
