#pragma once
// The two-way transform sync: objects moved by code into Bullet before a step, simulated poses back onto
// objects after it; and waking bodies where a static collider comes, goes or moves. Private to
// engine/physics.

#include <btBulletDynamicsCommon.h>

namespace engine::detail {

class BroadphaseWalk;
class BulletScene;
struct BodyBinding;
struct ColliderBinding;

class TransformSync {
public:
    TransformSync(BulletScene& scene, BroadphaseWalk& walk) : scene_(scene), walk_(walk) {}

    /// Hands objects moved by code to the simulation; forStep when a step follows at once.
    void sync(bool forStep);
    /// Simulated poses of awake bodies onto their objects, with their triggers.
    void writeBack();
    /// Wakes the non-kinematic bodies near a static object.
    void wakeAround(const btCollisionObject& object);

private:
    void syncBody(BodyBinding& b);
    /// False when the collider had to be placed anew.
    bool syncCollider(ColliderBinding& c);
    /// Brings a moved object's bounds in the broadphase up to date.
    void rebound(btCollisionObject& object);
    void wakeAround(const btVector3& min, const btVector3& max);

    BulletScene& scene_;
    BroadphaseWalk& walk_;
    bool stepping_ = false;  // syncing for a step
};

}  // namespace engine::detail
