#pragma once
// A rigid body moves its object by the simulation: gravity, forces, contacts. The shape is made of the
// colliders on the body's object and on its children (down to any child with a body of its own).
// A kinematic body is moved only by code and pushes non-kinematic bodies without being pushed.
// Settings may be changed at any time, also while the object is inactive; the velocity is kept while the
// object is inactive and resumes when it is activated again.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine {

namespace detail {
class BulletScene;
struct BodyBinding;
}  // namespace detail

enum class ForceMode : uint8_t {
    Force,           // newtons, spread over the next physics step
    Acceleration,    // metres per second squared over the next step, whatever the mass
    Impulse,         // newton seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

/// Axes along which a body may not move or about which it may not turn, in world space.
enum class RigidBodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr RigidBodyConstraints operator|(RigidBodyConstraints a, RigidBodyConstraints b) {
    return RigidBodyConstraints(uint32_t(a) | uint32_t(b));
}
constexpr RigidBodyConstraints operator&(RigidBodyConstraints a, RigidBodyConstraints b) {
    return RigidBodyConstraints(uint32_t(a) & uint32_t(b));
}
constexpr bool any(RigidBodyConstraints c) {
    return uint32_t(c) != 0;
}

class RigidBody : public ComponentOf<RigidBody> {
public:
    RigidBody() = default;
    /// A copy keeps the settings and the motion, not the place in the simulation.
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    /// kilograms; refuses a value that is not positive and finite
    float mass() const { return mass_; }
    void setMass(float kilograms);
    bool isKinematic() const { return kinematic_; }
    /// Becoming kinematic stops the body's own motion.
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool useGravity);
    /// per second; the speed falls by a factor e every 1/drag seconds
    float drag() const { return drag_; }
    void setDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);
    RigidBodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidBodyConstraints constraints);

    /// metres per second, world space
    Vec3 velocity() const;
    void setVelocity(const Vec3& velocity);
    /// radians per second, world space
    Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& velocity);

    /// Where the simulation has the body (a pending move included).
    Vec3 position() const;
    Quat rotation() const;
    /// Moves the body at the next physics step. A kinematic body gets there with the velocity the move
    /// implies and pushes what is in its way; any other body is placed there, keeping its velocity.
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// The force in the body's own axes.
    void addRelativeForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// At a world point, so it turns the body too.
    void addForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    /// newton metres (or the matching quantity of the mode), world axes
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    /// A push away from centre, applied at the body's collider point nearest the centre, falling linearly
    /// from force at the centre to zero at radius (a radius of zero: full force at any distance). A body
    /// wholly beyond the radius is untouched. upwardsModifier lowers the apparent centre (metres), so that
    /// the push lifts.
    void addExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0.f,
                           ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void sleep();
    void wakeUp();
    /// Whether the body is in a simulation now (enabled, active, with a physics world).
    bool isSimulated() const { return binding_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class detail::BulletScene;

    /// The binding, with the shape up to date with the colliders; nullptr when not simulated.
    detail::BodyBinding* ready() const;
    bool refuse(const Vec3& v, const char* what) const;

    float mass_ = 1.f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    RigidBodyConstraints constraints_ = RigidBodyConstraints::None;
    // the motion while not simulated
    Vec3 velocity_{0.f};
    Vec3 angularVelocity_{0.f};
    detail::BodyBinding* binding_ = nullptr;
};

}  // namespace engine
