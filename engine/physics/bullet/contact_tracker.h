#pragma once
// Turns Bullet's contact manifolds into begin and end callbacks. After each step the manifolds are
// walked for touching pairs of colliders; a pair reported now and not after the previous step has
// begun, one reported before and not now has ended. Callbacks go to the enabled components of both
// colliders' objects (and of the body's object when a collider sits on a child of its body).
// A pair whose collider has since left the simulation gets no callback. Private to engine/physics.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/object/ref.h"

namespace engine {
class World;
}

namespace engine::detail {

struct ColliderBinding;

/// Two colliders of a trigger pair found touching in a step.
struct TriggerTouch {
    const ColliderBinding* a = nullptr;
    const ColliderBinding* b = nullptr;
};

class ContactTracker {
public:
    /// Room for this many touching pairs is made at once, so that a busy step seldom grows a list.
    static constexpr std::size_t kExpectedPairs = 1024;
    ContactTracker();

    /// Reads the manifolds and trigger touches of the last step and calls the hooks of the pairs that
    /// began or ended.
    void update(World& world, btDispatcher& dispatcher, const std::vector<TriggerTouch>& triggers,
                float contactOffset);
    std::size_t touching() const { return previous_.size(); }
    /// `a` went wholly through `b` between two steps: the hooks of a pair that began, then of one that
    /// ended, as short moves would have called them. Nothing for a pair touching now, or a collider out of
    /// the simulation.
    void passBy(World& world, const ColliderBinding* a, const ColliderBinding* b);

private:
    struct Contact {
        uint64_t key = 0;  // the two serials, lower first
        SlotId a, b;       // the colliders, a with the lower serial
        uint32_t serialA = 0, serialB = 0;
        uint32_t order = 0;  // of its manifold, to keep the first of several
        bool trigger = false;
        Vec3 point{0.f};
        Vec3 normal{0.f};  // from b towards a
    };

    void collect(btDispatcher& dispatcher, const std::vector<TriggerTouch>& triggers, float contactOffset);
    void add(const ColliderBinding* a, const ColliderBinding* b, const btManifoldPoint* point,
             uint32_t order);
    static Contact contactOf(const ColliderBinding* a, const ColliderBinding* b);
    void deliver(World& world, const Contact& contact, bool began);

    std::vector<Contact> previous_;
    std::vector<Contact> current_;
    std::vector<Contact> events_;  // ended first, then began
    std::size_t endedCount_ = 0;
    // The contacts as read, in the order of their manifolds, and how they sort. Bullet keeps its pairs
    // in the same order from step to step, so the same keys as last time sort the same way again.
    std::vector<Contact> read_;
    std::vector<uint64_t> readKeys_;
    std::vector<uint64_t> lastReadKeys_;
    std::vector<uint32_t> sorted_;  // indices into read_: by key, the first of each key
};

}  // namespace engine::detail
