#pragma once
// The visible bullet. Shots are resolved by casts when fired; the bullet only shows them: it flies
// straight ahead for a time, or is moved exactly onto a zombie's hit point in real time (the first-hit
// shot), and then gives itself back to the pool.

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/trail_renderer.h"

namespace game {

class Bullet : public engine::ComponentOf<Bullet> {
public:
    /// the visible bullet: hidden on arrival of an aimed flight
    engine::ObjectRef mesh;
    /// drives the straight flight; kinematic while parked
    engine::Ref<engine::RigidBody> rgbd;
    engine::Ref<engine::TrailRenderer> trail;
    /// speed factor of the current straight flight
    float speed = 0;

    /// Straight ahead for traveltime seconds of game time.
    void ShootSelf(float bulletSpeed, float traveltime);
    /// Onto targetPos in travelTime seconds of real time.
    void ShootSelf(engine::Vec3 targetPos, float travelTime);
    void ResetThings();

    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

    engine::Routine resetSelf(float traveltime);
    engine::Routine ResetThingsIE();
    engine::Routine _ShootSelf(engine::Vec3 targetPos, float effectTime);
};

}  // namespace game
