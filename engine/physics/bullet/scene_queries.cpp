#include "engine/physics/bullet/scene_queries.h"

#include <algorithm>

#include "engine/object/layers.h"
#include "engine/object/object.h"
#include "engine/physics/bullet/bullet_convert.h"
#include "engine/physics/bullet/bullet_scene.h"
#include "engine/physics/bullet/collision_groups.h"
#include "engine/physics/collider.h"

namespace engine::detail {

/// hits sorted in place; more go to std::stable_sort
constexpr std::size_t kFewHits = 32;

int QueryFilter::groups() const {
    return groups::kSolids | (triggers ? groups::kTriggers : 0);
}

bool QueryFilter::accepts(const ColliderBinding* c) const {
    return c && (triggers || !c->trigger) && (Layers::bit(c->owner->layer()) & layers);
}

namespace {

/// Hands each collider on a Bullet object that the filter accepts to test(collider, frame); the colliders
/// of one body are judged one by one, and those whose bounds the ray misses are skipped, so a body's
/// parts on other layers or off the ray cost nothing.
template <class Test>
struct Candidates {
    void operator()(const btBroadphaseProxy& proxy) const {
        if (!(proxy.m_collisionFilterGroup & filter.groups())) return;
        auto* o = static_cast<const btCollisionObject*>(proxy.m_clientObject);
        if (o->getUserIndex() == kColliderObject) {
            ColliderBinding* c = static_cast<ColliderBinding*>(o->getUserPointer());
            if (filter.accepts(c)) test(*c, o->getWorldTransform());
            return;
        }
        if (o->getUserIndex() != kBodyObject) return;
        const auto* b = static_cast<const BodyBinding*>(o->getUserPointer());
        for (ColliderBinding* c : b->solids) {
            if (!filter.accepts(c)) continue;
            const btTransform frame = o->getWorldTransform() * c->local;
            if (b->solids.size() > 1) {
                btVector3 min, max, normal;
                btScalar param = 1;
                c->shape->getAabb(frame, min, max);
                if (!btRayAabb(from, to, min - slack, max + slack, param, normal)) continue;
            }
            test(*c, frame);
        }
    }

    const QueryFilter& filter;
    btVector3 from, to, slack;
    Test& test;
};

/// The exact first meeting of the ray (grown by a radius for a sphere cast) with each collider handed to
/// it, keeping the nearest or all of them.
struct CastTest {
    CastTest(const Vec3& origin, const Vec3& direction, float distance, float radius,
             std::vector<RaycastHit>* all)
        : origin(origin), direction(direction), limit(distance), radius(radius), all(all) {}

    void operator()(ColliderBinding& c, const btTransform& frame) {
        float t;
        Vec3 normal;
        if (!cast({c.dims, frame}, radius, origin, direction, limit, t, normal)) return;
        RaycastHit hit;
        hit.distance = t;
        hit.normal = normal;
        hit.point = origin + direction * t - normal * radius;
        hit.collider = c.collider;
        if (all) {
            all->push_back(hit);
            return;
        }
        nearest = hit;
        found = true;
        limit = t;  // nothing farther is wanted any more
    }

    Vec3 origin, direction;
    float limit, radius;
    std::vector<RaycastHit>* all;
    RaycastHit nearest;
    bool found = false;
};

}  // namespace

bool SceneQueries::raycast(const Vec3& origin, const Vec3& direction, float distance,
                           const QueryFilter& filter, RaycastHit* hit) {
    scene_.flush();
    if (distance <= 0) return false;
    CastTest test(origin, direction, distance, 0, nullptr);
    const Candidates<CastTest> candidates{
        filter, toBt(origin), toBt(origin + direction * distance), {0, 0, 0}, test};
    walk_.forEachAlong(origin, direction, 0, test.limit, candidates);
    if (test.found && hit) *hit = test.nearest;
    return test.found;
}

std::size_t SceneQueries::raycastAll(const Vec3& origin, const Vec3& direction, float distance,
                                     const QueryFilter& filter, std::vector<RaycastHit>& hits) {
    scene_.flush();
    hits.clear();
    if (distance <= 0) return 0;
    CastTest test(origin, direction, distance, 0, &hits);
    const Candidates<CastTest> candidates{
        filter, toBt(origin), toBt(origin + direction * distance), {0, 0, 0}, test};
    walk_.forEachAlong(origin, direction, 0, test.limit, candidates);
    // The broadphase visits in the order of its trees. A ray meets a few colliders: a stable insertion
    // sort then beats std::stable_sort, which takes a buffer from the heap every time.
    const auto nearer = [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; };
    if (hits.size() > kFewHits) {
        std::stable_sort(hits.begin(), hits.end(), nearer);
    } else {
        for (std::size_t i = 1; i < hits.size(); ++i)
            for (std::size_t j = i; j > 0 && nearer(hits[j], hits[j - 1]); --j)
                std::swap(hits[j], hits[j - 1]);
    }
    return hits.size();
}

bool SceneQueries::sphereCast(const Vec3& origin, float radius, const Vec3& direction, float distance,
                              const QueryFilter& filter, RaycastHit* hit) {
    scene_.flush();
    // Bullet's sweep misses some shapes it starts in, so those are found first, at distance zero
    gatherOverlaps(origin, radius, filter);
    if (!found_.empty()) {
        ColliderBinding* nearest = nullptr;
        Vec3 nearestPoint(0.f);
        float best = 0;
        for (ColliderBinding* c : found_) {
            const Vec3 p = closestPoint(c->placed(), origin);
            const float d = glm::length(p - origin);
            if (!nearest || d < best) {
                nearest = c;
                nearestPoint = p;
                best = d;
            }
        }
        if (hit) {
            hit->point = nearestPoint;
            hit->normal = -direction;
            hit->distance = 0;
            hit->collider = nearest->collider;
        }
        return true;
    }
    if (distance <= 0) return false;
    CastTest test(origin, direction, distance, radius, nullptr);
    const Candidates<CastTest> candidates{
        filter, toBt(origin), toBt(origin + direction * distance), {radius, radius, radius}, test};
    walk_.forEachAlong(origin, direction, radius, test.limit, candidates);
    if (test.found && hit) *hit = test.nearest;
    return test.found;
}

std::size_t SceneQueries::overlapSphere(const Vec3& centre, float radius, const QueryFilter& filter,
                                        std::vector<Collider*>& out) {
    scene_.flush();
    gatherOverlaps(centre, radius, filter);
    out.clear();
    for (ColliderBinding* c : found_) out.push_back(c->collider);
    return out.size();
}

void SceneQueries::gatherOverlaps(const Vec3& centre, float radius, const QueryFilter& filter) {
    std::vector<ColliderBinding*>& out = found_;
    out.clear();
    const btVector3 c = toBt(centre);
    const btVector3 r(radius, radius, radius);
    const int reach = filter.groups();
    walk_.forEachInBox(c - r, c + r, [&](btCollisionObject& o, const btBroadphaseProxy& proxy) {
        if (!(proxy.m_collisionFilterGroup & reach)) return;
        const auto consider = [&](ColliderBinding* binding) {
            if (filter.accepts(binding) && withinDistance(binding->placed(), centre, radius))
                out.push_back(binding);
        };
        if (o.getUserIndex() == kColliderObject)
            consider(static_cast<ColliderBinding*>(o.getUserPointer()));
        else if (o.getUserIndex() == kBodyObject)
            for (ColliderBinding* part : static_cast<BodyBinding*>(o.getUserPointer())->solids)
                consider(part);
    });
    std::sort(out.begin(), out.end(),
              [](const ColliderBinding* a, const ColliderBinding* b) { return a->serial < b->serial; });
}

}  // namespace engine::detail
