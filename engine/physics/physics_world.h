#pragma once
// The simulation of one World, as one of its systems: every fixed step of the frame loop (after the
// components' fixedUpdate) hands it objects moved by code, steps the bodies once by the step's length,
// writes their poses back and calls the contact hooks. Make it after the World and let it go first.
//
//     engine::World world;
//     engine::PhysicsWorld physics(world);

#include <cstddef>
#include <memory>

#include "engine/core/math.h"
#include "engine/object/system.h"
#include "engine/physics/physics_settings.h"

namespace engine {

class World;
namespace detail {
class BulletScene;
}

class PhysicsWorld : public System {
public:
    /// Takes in the bodies and colliders already live in the world.
    explicit PhysicsWorld(World& world, const PhysicsSettings& settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The physics world made last and not yet destroyed, or nullptr.
    static PhysicsWorld* current();
    /// The physics world of a World, or nullptr.
    static PhysicsWorld* of(const World& world);

    World& world() const { return world_; }
    const PhysicsSettings& settings() const;
    Vec3 gravity() const;
    /// Refuses a non-finite gravity with a log line.
    void setGravity(const Vec3& gravity);

    void physicsStep(World& world, float seconds) override;
    /// One step of the given length; refuses one that is not positive and finite, with a log line.
    void step(float seconds);
    /// Hands objects moved by code to the simulation now rather than at the next step, for queries.
    void syncTransforms();

    std::size_t bodyCount() const;
    std::size_t colliderCount() const;
    /// Pairs of colliders touching after the last step.
    std::size_t contactCount() const;

    detail::BulletScene& scene() { return *scene_; }

private:
    World& world_;
    std::unique_ptr<detail::BulletScene> scene_;
    bool reserved_ = false;
};

/// The current physics world, or nullptr.
inline PhysicsWorld* physics() {
    return PhysicsWorld::current();
}

}  // namespace engine
