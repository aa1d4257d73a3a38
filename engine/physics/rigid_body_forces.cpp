// Forces, impulses, torques and explosions on a rigid body.

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/object/object.h"
#include "engine/physics/bullet/bullet_convert.h"
#include "engine/physics/bullet/bullet_scene.h"
#include "engine/physics/rigid_body.h"

namespace engine {
namespace {

/// metres; nearer than this a push has no direction of its own
constexpr float kNoDirection = 1e-6f;

/// The inertia tensor in world axes; axes Bullet treats as unturnable stay zero.
btMatrix3x3 inertiaWorld(const btRigidBody& body) {
    // Bullet stores the inverse inertia along the body's own axes, so each entry is inverted back,
    // with 0 kept as 0 to avoid a division by zero. An inverse of (0.5, 0, 2) gives (2, 0, 0.5).
    const btVector3 inv = body.getInvInertiaDiagLocal();
    const btVector3 diag(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                         inv.z() > 0 ? 1 / inv.z() : 0);
    const btMatrix3x3& r = body.getWorldTransform().getBasis();
    // Scaling the columns of r and multiplying by its transpose gives R * D * R^T: turn into body
    // axes, apply the diagonal, turn back to world axes.
    return r.scaled(diag) * r.transpose();
}

}  // namespace

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    if (refuse(force, "force")) return;
    detail::BodyBinding* b = ready();
    if (!b || kinematic_) return;
    btRigidBody& body = *b->body;
    // Bullet does not integrate sleeping bodies, so the body is woken before the push is applied.
    body.activate(true);
    const btVector3 f = detail::toBt(force);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // The mass cancels the division Bullet makes later: 3 m/s² on a 2 kg body is applied
            // as 6 N and gives 3 m/s² again.
            body.applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body.applyCentralImpulse(f * mass_);
            break;
    }
}

void RigidBody::addRelativeForce(const Vec3& force, ForceMode mode) {
    if (refuse(force, "force")) return;
    // Turns the vector into world axes and leaves the rest to addForce. While a moveRotation is
    // pending, rotation() returns its target, so the force follows the new orientation.
    addForce(rotation() * force, mode);
}

void RigidBody::addForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    if (refuse(force, "force") || refuse(position, "force position")) return;
    detail::BodyBinding* b = ready();
    if (!b || kinematic_) return;
    btRigidBody& body = *b->body;
    body.activate(true);
    const btVector3 f = detail::toBt(force);
    // Bullet takes the point relative to the centre of mass, in world axes. An offset of zero
    // gives a push with no turning.
    const btVector3 at = detail::toBt(position) - body.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body.applyForce(f, at);
            break;
        case ForceMode::Acceleration:
            body.applyForce(f * mass_, at);
            break;
        case ForceMode::Impulse:
            body.applyImpulse(f, at);
            break;
        case ForceMode::VelocityChange:
            body.applyImpulse(f * mass_, at);
            break;
    }
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (refuse(torque, "torque")) return;
    detail::BodyBinding* b = ready();
    if (!b || kinematic_) return;
    btRigidBody& body = *b->body;
    body.activate(true);
    const btVector3 t = detail::toBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            // Torque is multiplied by the inertia so that Bullet's inverse inertia cancels it, as
            // mass does for forces. An axis with zero inverse inertia contributes nothing.
            body.applyTorque(inertiaWorld(body) * t);
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body.applyTorqueImpulse(inertiaWorld(body) * t);
            break;
    }
}

void RigidBody::addRelativeTorque(const Vec3& torque, ForceMode mode) {
    if (refuse(torque, "torque")) return;
    addTorque(rotation() * torque, mode);
}

void RigidBody::addExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!std::isfinite(force) || !std::isfinite(radius) || radius < 0 || !std::isfinite(upwardsModifier) ||
        !isFinite(centre)) {
        log::error("Refused an explosion force with a non-finite value or a negative radius on " +
                   object().name());
        return;
    }
    detail::BodyBinding* b = ready();
    if (!b || kinematic_) return;

    // the body's point nearest the centre, over all its colliders
    const Vec3 origin = detail::toVec3(b->body->getCenterOfMassPosition());
    // Starts at the centre of mass, which remains the point of application if the body has no
    // colliders.
    Vec3 at = origin;
    // Negative means no collider has been considered yet; real distances are never below 0.
    float nearest = -1;
    const auto consider = [&](const detail::ColliderBinding* c) {
        const Vec3 p = detail::closestPoint(c->placed(), centre);
        const float d = glm::length(p - centre);
        if (nearest < 0 || d < nearest) {
            nearest = d;
            at = p;
        }
    };
    for (const detail::ColliderBinding* c : b->solids) consider(c);
    // Triggers count too, so a trigger nearer the centre than the solid shapes decides both
    // distance and point.
    for (const detail::ColliderBinding* c : b->triggers) consider(c);
    const float distance = nearest < 0 ? glm::length(origin - centre) : nearest;
    if (radius > 0 && distance > radius) return;

    // Lowering the centre changes only the direction. With the centre at the origin, a modifier of
    // 2 and the nearest point at (3, 0, 0), the push points along (3, 2, 0) if kUp is +y, while
    // the distance stays 3.
    const Vec3 from = centre - kUp * upwardsModifier;
    Vec3 direction = at - from;
    // If the nearest point coincides with the lowered centre, the direction towards the centre of
    // mass is used, and failing that straight up. Normalizing a zero vector would give NaN.
    if (glm::length(direction) < kNoDirection) direction = origin - from;
    if (glm::length(direction) < kNoDirection) direction = kUp;
    // With force 100, radius 10 and distance 2.5 the falloff is 0.75 and the push 75. At exactly
    // the radius it is 0. A zero radius skips the division and keeps full force.
    const float falloff = radius > 0 ? 1.f - distance / radius : 1.f;
    addForceAtPosition(glm::normalize(direction) * (force * falloff), at, mode);
}

}  // namespace engine
