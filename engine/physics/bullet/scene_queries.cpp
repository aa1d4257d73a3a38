#include "engine/physics/bullet/scene_queries.h"

#include <algorithm>

#include "engine/object/layers.h"
#include "engine/object/object.h"
#include "engine/physics/bullet/bullet_convert.h"
#include "engine/physics/bullet/bullet_scene.h"
#include "engine/physics/bullet/collision_groups.h"
#include "engine/physics/bullet/shape_overlap.h"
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

/// metres: a part's bounding sphere is grown by this, and by kAlongSlack of the reach, against rounding
constexpr float kBoundSlack = 1e-3f;
constexpr float kAlongSlack = 1e-5f;

/// The radius of a sphere about the shape's centre that holds it.
float boundingRadius(const ShapeDims& d) {
    switch (d.kind) {
        case ShapeKind::Sphere:
            return d.radius;
        case ShapeKind::Capsule:
            return d.halfSegment + d.radius;
        case ShapeKind::Box:
            return glm::length(d.halfExtents);
    }
    return 0;
}

/// Hands each collider on a Bullet object that the filter accepts to test(collider, frame); the colliders
/// of one body are judged one by one, and those whose bounding sphere the ray passes by within the reach
/// still wanted are skipped, so a body's parts on other layers or off the ray cost little.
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
        const btTransform& body = o->getWorldTransform();
        for (ColliderBinding* c : b->solids) {
            if (!filter.accepts(c)) continue;
            if (b->solids.size() > 1 && passesBy(toVec3(body(c->local.getOrigin())), c->dims)) continue;
            test(*c, body * c->local);
        }
    }

    /// Whether the ray, as far as it is still wanted, keeps clear of a sphere about centre that holds
    /// the shape grown by the query's radius.
    bool passesBy(const Vec3& centre, const ShapeDims& dims) const {
        const Vec3 m = centre - test.origin;
        const float along = std::clamp(glm::dot(m, test.direction), 0.f, test.limit);
        const Vec3 off = m - test.direction * along;
        const float bound = boundingRadius(dims) + test.radius + kBoundSlack + kAlongSlack * test.limit;
        return glm::dot(off, off) > bound * bound;
    }

    const QueryFilter& filter;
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
    const Candidates<CastTest> candidates{filter, test};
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
    const Candidates<CastTest> candidates{filter, test};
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
    const Candidates<CastTest> candidates{filter, test};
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

std::size_t SceneQueries::overlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                     const QueryFilter& filter, std::vector<Collider*>& out) {
    scene_.flush();
    out.clear();
    PlacedShape box;
    box.dims.kind = ShapeKind::Box;
    box.dims.halfExtents = halfExtents;
    box.frame = toBt(centre, rotation);
    // the box's bounds in the world: each axis reaches as far as the rotated half extents add up
    const glm::mat3 r = glm::mat3_cast(rotation);
    const Vec3 reach =
        glm::abs(r[0]) * halfExtents.x + glm::abs(r[1]) * halfExtents.y + glm::abs(r[2]) * halfExtents.z;
    const int groups = filter.groups();
    found_.clear();
    walk_.forEachInBox(
        toBt(centre - reach), toBt(centre + reach),
        [&](btCollisionObject& o, const btBroadphaseProxy& proxy) {
            if (!(proxy.m_collisionFilterGroup & groups)) return;
            const auto consider = [&](ColliderBinding* binding) {
                if (filter.accepts(binding) && withinDistance(binding->placed(), box, 0.f))
                    found_.push_back(binding);
            };
            if (o.getUserIndex() == kColliderObject)
                consider(static_cast<ColliderBinding*>(o.getUserPointer()));
            else if (o.getUserIndex() == kBodyObject)
                for (ColliderBinding* part : static_cast<BodyBinding*>(o.getUserPointer())->solids)
                    consider(part);
        });
    std::sort(found_.begin(), found_.end(),
              [](const ColliderBinding* a, const ColliderBinding* b) { return a->serial < b->serial; });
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
