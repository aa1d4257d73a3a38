/*
 * Turns the contacts Bullet holds after a step into enter and exit hooks on components. Each
 * update collects the touching pairs, sorts them by a key made of both colliders' serials and
 * compares them with the previous update's list: pairs that vanished have ended, new ones have
 * begun. Contacts store ids and serials instead of pointers, and deliver looks the colliders up
 * again around each hook, because a hook may disable or destroy either side.
 */
#include "engine/physics/bullet/contact_tracker.h"

#include <algorithm>

#include "engine/object/object.h"
#include "engine/object/world.h"
#include "engine/physics/bullet/bullet_convert.h"
#include "engine/physics/bullet/bullet_scene.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"

namespace engine::detail {
namespace {

// Compares keys alone. The searches and set differences below rely on previous_ and current_ being
// sorted by it.
constexpr auto byKey = [](const auto& x, const auto& y) { return x.key < y.key; };

/// The collider if it is still in the simulation as the same member that made the contact.
Collider* live(World& world, SlotId id, uint32_t serial) {
    auto* c = static_cast<Collider*>(world.component(id));
    if (!c || !c->isActiveAndEnabled()) return nullptr;
    const ColliderBinding* b = BulletScene::bindingOf(*c);
    // The id alone is not enough: a collider disabled and enabled again has the same id but a new
    // serial, and its old contacts must not reach it.
    return b && b->serial == serial ? c : nullptr;
}

}  // namespace

ContactTracker::Contact ContactTracker::contactOf(const ColliderBinding* a, const ColliderBinding* b) {
    Contact c;
    // Stored with the contact, so an exit goes to the same kind of hook as the pair was last read
    // with.
    c.trigger = a->isTrigger() || b->isTrigger();
    // Puts the lower serial first, so a pair has one key in either order: serials 7 and 3 give a =
    // 3, b = 7 and the key (3 << 32) | 7.
    if (b->serial < a->serial) std::swap(a, b);
    c.a = a->colliderId;
    c.b = b->colliderId;
    c.serialA = a->serial;
    c.serialB = b->serial;
    c.key = (uint64_t(a->serial) << 32) | b->serial;
    return c;
}

void ContactTracker::add(const ColliderBinding* a, const ColliderBinding* b, const btManifoldPoint* point,
                         uint32_t order) {
    // A null side means the Bullet object or child index stands for no collider.
    if (!a || !b || a == b) return;
    Contact c = contactOf(a, b);
    if (point) {
        c.point = toVec3(point->getPositionWorldOnB());
        // from b towards a, with a the lower serial
        c.normal = toVec3(point->m_normalWorldOnB);
        // Bullet's normal points from its B towards its A. contactOf swapped only its own copies
        // of the pointers, so a and b here are still in Bullet's order and the flip is decided
        // again.
        if (b->serial < a->serial) c.normal = -c.normal;
    }
    c.order = order;
    read_.push_back(c);
    readKeys_.push_back(c.key);
}

void ContactTracker::passBy(World& world, const ColliderBinding* a, const ColliderBinding* b) {
    if (!a || !b || a == b) return;
    const Contact c = contactOf(a, b);
    // previous_ holds the pairs touching at the last update; such a pair has had its enter and
    // gets its exit in the normal way.
    if (std::binary_search(previous_.begin(), previous_.end(), c, byKey)) return;
    if (!live(world, c.a, c.serialA) || !live(world, c.b, c.serialB)) return;
    // Enter and exit follow at once and the pair is not recorded, so a real touch in the next step
    // still begins as usual.
    deliver(world, c, true);
    deliver(world, c, false);
}

void ContactTracker::collect(btDispatcher& dispatcher, const std::vector<TriggerTouch>& triggers,
                             float contactOffset) {
    read_.clear();
    readKeys_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // a compound's contacts come in one manifold per pair of children, so one point names the pair
        const btManifoldPoint* touching = nullptr;
        // Bullet also keeps points that are still apart. With an offset of 0.01 and distances 0.03
        // and 0.008, the second point is taken.
        for (int j = 0; j < m->getNumContacts() && !touching; ++j)
            if (m->getContactPoint(j).getDistance() <= contactOffset) touching = &m->getContactPoint(j);
        if (!touching) continue;
        add(BulletScene::colliderAt(m->getBody0(), touching->m_index0),
            BulletScene::colliderAt(m->getBody1(), touching->m_index1), touching, uint32_t(i));
    }
    // trigger contacts carry no point: their hooks are told only the other collider
    for (std::size_t i = 0; i < triggers.size(); ++i)
        add(triggers[i].a, triggers[i].b, nullptr, uint32_t(manifolds) + uint32_t(i));
    // sorted_ depends only on the sequence of keys, so when that repeats, the old indices still
    // fit and the sort is skipped. Points and normals come from the new read_ either way.
    if (readKeys_ != lastReadKeys_) {
        // the same pair may come in several manifolds: keep the first; sorting in place allocates nothing
        sorted_.resize(read_.size());
        for (std::size_t i = 0; i < sorted_.size(); ++i) sorted_[i] = uint32_t(i);
        std::sort(sorted_.begin(), sorted_.end(), [this](uint32_t x, uint32_t y) {
            return read_[x].key != read_[y].key ? read_[x].key < read_[y].key : x < y;
        });
        // Ties were sorted by index, so the first reading survives: keys [9, 4, 9] sort to indices
        // [1, 0, 2] and end as [1, 0].
        sorted_.erase(std::unique(sorted_.begin(), sorted_.end(),
                                  [this](uint32_t x, uint32_t y) { return read_[x].key == read_[y].key; }),
                      sorted_.end());
        // The swap keeps both buffers' capacity; the old keys left in readKeys_ are cleared by the
        // next collect.
        std::swap(lastReadKeys_, readKeys_);
    }
    current_.clear();
    for (uint32_t i : sorted_) current_.push_back(read_[i]);
}

ContactTracker::ContactTracker() {
    for (auto* list : {&previous_, &current_, &events_, &read_}) list->reserve(kExpectedPairs);
    for (auto* keys : {&readKeys_, &lastReadKeys_}) keys->reserve(kExpectedPairs);
    sorted_.reserve(kExpectedPairs);
}

void ContactTracker::update(World& world, btDispatcher& dispatcher, const std::vector<TriggerTouch>& triggers,
                            float contactOffset) {
    collect(dispatcher, triggers, contactOffset);

    events_.clear();
    // Ended pairs go first: previous {1, 2} and current {2, 3} give events [1, 3] with endedCount_
    // 1, so index 0 is an exit and index 1 an enter. Pair 2 goes on and is not reported.
    std::set_difference(previous_.begin(), previous_.end(), current_.begin(), current_.end(),
                        std::back_inserter(events_), byKey);
    endedCount_ = events_.size();
    std::set_difference(current_.begin(), current_.end(), previous_.begin(), previous_.end(),
                        std::back_inserter(events_), byKey);
    // Swapped before the hooks run, so a passBy called from one is checked against this step's
    // pairs.
    std::swap(previous_, current_);

    // hooks may change the scene, Bullet included: nothing above is read again while they run
    for (std::size_t i = 0; i < events_.size(); ++i) deliver(world, events_[i], i >= endedCount_);
}

void ContactTracker::deliver(World& world, const Contact& contact, bool began) {
    for (int side = 0; side < 2; ++side) {
        const bool isA = side == 0;
        Collider* self = live(world, isA ? contact.a : contact.b, isA ? contact.serialA : contact.serialB);
        Collider* other = live(world, isA ? contact.b : contact.a, isA ? contact.serialB : contact.serialA);
        // With either collider gone, neither side is told, not even of the exit.
        if (!self || !other) return;
        // The stored normal points towards a, so negating it for b makes it point from the other
        // collider towards the receiver's own on both sides.
        Collision collision{other, self, contact.point, isA ? contact.normal : -contact.normal};

        Object* receivers[2] = {&self->object(), nullptr};
        // A body on the collider's own object is not listed twice, or its components would hear
        // the contact two times.
        if (RigidBody* body = self->attachedRigidBody(); body && &body->object() != receivers[0])
            receivers[1] = &body->object();
        for (Object* receiver : receivers) {
            if (!receiver) continue;
            const SlotId receiverId = receiver->id();
            // Size and element are read anew each round, since a hook may add or remove
            // components.
            for (std::size_t k = 0; k < receiver->components().size(); ++k) {
                Component* c = receiver->components()[k].get();
                if (!c->isActiveAndEnabled()) continue;
                if (!c->hasStarted()) {
                    // a component first active in this frame starts before it hears of a contact
                    world.startNow(*c);
                    // Starting runs component code too, so the same checks as after a hook apply
                    // before the contact is passed on.
                    if (!world.object(receiverId) || !live(world, contact.a, contact.serialA) ||
                        !live(world, contact.b, contact.serialB))
                        return;
                    if (!c->isActiveAndEnabled()) continue;
                }
                if (contact.trigger) {
                    if (began)
                        c->onTriggerEnter(*other);
                    else
                        c->onTriggerExit(*other);
                } else {
                    if (began)
                        c->onCollisionEnter(collision);
                    else
                        c->onCollisionExit(collision);
                }
                // a hook may have taken either side out of the simulation
                if (!world.object(receiverId) || !live(world, contact.a, contact.serialA) ||
                    !live(world, contact.b, contact.serialB))
                    return;
            }
        }
    }
}

}  // namespace engine::detail
