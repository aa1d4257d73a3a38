#pragma once
// The narrow phase of pairs with a trigger side. Such a contact pushes nothing and reports no point, so
// Bullet's manifold (penetration depth, contact points kept from step to step) is wasted on it, and it
// is dear exactly where triggers are common: a small shape deep inside a large volume. These pairs are
// tested with the shapes' exact geometry instead, every step, asleep or not, as the test is cheap.
// Private to engine/physics.

#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/physics/bullet/contact_tracker.h"
#include "engine/physics/physics_settings.h"

namespace engine::detail {

class TriggerPairs {
public:
    explicit TriggerPairs(const PhysicsSettings& settings) : settings_(settings) {}

    /// Bullet's near callback of a SceneDispatcher: builds manifolds for pairs that push; a pair with a
    /// trigger side only learns whether it touches.
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    /// Forgets the touches of the previous step.
    void clear() { touches_.clear(); }
    /// Room for this many touches in a step.
    void reserve(std::size_t touches) { touches_.reserve(touches); }
    /// The trigger touches of the current step.
    const std::vector<TriggerTouch>& touches() const { return touches_; }

private:
    void touch(const btCollisionObject& a, const btCollisionObject& b);

    const PhysicsSettings& settings_;
    std::vector<TriggerTouch> touches_;
};

/// Bullet's dispatcher, with the trigger pairs it serves at hand for the near callback.
struct SceneDispatcher : btCollisionDispatcher {
    SceneDispatcher(btCollisionConfiguration* configuration, TriggerPairs& pairs)
        : btCollisionDispatcher(configuration), triggerPairs(pairs) {
        setNearCallback(&TriggerPairs::nearCallback);
    }
    TriggerPairs& triggerPairs;
};

}  // namespace engine::detail
