#pragma once
// Colliders give objects a shape for contacts and queries. A collider whose object has no rigid body in
// its parent chain is static; one on a body's object or below it is part of that body and moves with it.
// Sizes and the centre are in the object's local space and follow its scale. A collider takes part in the
// simulation while it is enabled and its object is active, in a World that has a PhysicsWorld; a trigger
// reports overlaps instead of pushing. Changing a setting while live puts it back in afresh.

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine {

class RigidBody;
namespace detail {
class BulletScene;
struct ColliderBinding;
struct ShapeDims;
}  // namespace detail

class Collider : public Component {
public:
    Collider() = default;
    /// A copy keeps the settings, not the place in the simulation.
    Collider(const Collider& other) : Component(other), trigger_(other.trigger_), center_(other.center_) {}
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void setTrigger(bool trigger);
    /// Local space.
    const Vec3& center() const { return center_; }
    /// Refuses a non-finite centre with a log line.
    void setCenter(const Vec3& center);

    /// The body this collider is part of, or nullptr when it is static or not in a simulation.
    RigidBody* attachedRigidBody() const;
    /// The point of the collider nearest to position (world space); position itself when inside.
    Vec3 closestPoint(const Vec3& position) const;

    void onEnable() override;
    void onDisable() override;

    /// The shape in the collider's own frame at the given scale. Sizes are already known to be valid.
    virtual void describe(const Vec3& lossyScale, detail::ShapeDims& out) const = 0;

protected:
    /// Refuses a non-finite centre with a log line.
    explicit Collider(const Vec3& center);
    /// Puts the collider back into the simulation after one of its settings changed.
    void refresh();

private:
    friend class detail::BulletScene;

    bool trigger_ = false;
    Vec3 center_{0.f};
    detail::ColliderBinding* binding_ = nullptr;
};

}  // namespace engine
