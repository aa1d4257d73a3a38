/*
 * Pairs in which both sides push go to Bullet's default near callback; for the rest, the colliders
 * of the two objects are tested against each other and the touching ones recorded. Bullet calls
 * the static callback, which reaches the recording instance through its dispatcher. Touches pile
 * up until clear() is called, so that has to happen before the pairs of a new step are visited.
 */
#include "engine/physics/bullet/trigger_pairs.h"

#include "engine/physics/bullet/bindings.h"
#include "engine/physics/bullet/shape_overlap.h"

namespace engine::detail {
namespace {

/// Visits the colliders a Bullet object carries, placed where Bullet has them in this step.
template <class Visit>
void forEachPart(const btCollisionObject& object, Visit&& visit) {
    const btTransform& frame = object.getWorldTransform();
    if (object.getUserIndex() == kColliderObject) {
        const auto& c = *static_cast<const ColliderBinding*>(object.getUserPointer());
        visit(c, PlacedShape{c.dims, frame});
        return;
    }
    if (object.getUserIndex() != kBodyObject) return;
    const auto& b = *static_cast<const BodyBinding*>(object.getUserPointer());
    if (!b.compound) {
        // Without a compound the single solid sits at the body's origin, so the body's frame
        // serves as is and c->local is not applied.
        if (!b.solids.empty()) visit(*b.solids[0], PlacedShape{b.solids[0]->dims, frame});
        return;
    }
    for (const ColliderBinding* c : b.solids) visit(*c, PlacedShape{c->dims, frame * c->local});
}

}  // namespace

void TriggerPairs::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->hasContactResponse() && b->hasContactResponse()) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
        return;
    }
    if (pair.m_algorithm) {
        // a manifold made before a side became a trigger; Bullet's own clean-up of a pair does this
        pair.m_algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
        // Cleared so that the freed algorithm is not used again; should both sides push later, the
        // default callback finds null and creates a new one.
        pair.m_algorithm = nullptr;
    }
    // The cast holds because SceneDispatcher installs this callback on itself; no other dispatcher
    // type may use it.
    static_cast<SceneDispatcher&>(dispatcher).triggerPairs.touch(*a, *b);
}

void TriggerPairs::touch(const btCollisionObject& a, const btCollisionObject& b) {
    const float reach = settings_.contactOffset;
    forEachPart(a, [&](const ColliderBinding& ca, const PlacedShape& sa) {
        forEachPart(b, [&](const ColliderBinding& cb, const PlacedShape& sb) {
            // One entry per touching pair of colliders: a compound with two solids inside one
            // trigger gives two.
            if (withinDistance(sa, sb, reach)) touches_.push_back({&ca, &cb});
        });
    });
}

}  // namespace engine::detail
