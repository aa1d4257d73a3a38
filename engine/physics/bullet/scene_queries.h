#pragma once
// Ray casts, sphere casts, and sphere and box overlaps. Bullet's broadphase finds the candidates; each
// collider the query looks for is then met exactly (shape_geometry), collider by collider, since one Bullet
// body carries colliders on several objects and layers. Private to engine/physics.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/physics/raycast_hit.h"

namespace engine::detail {

class BroadphaseWalk;
class BulletScene;
struct ColliderBinding;

/// What a query looks for.
struct QueryFilter {
    uint32_t layers = 0;
    bool triggers = true;
    /// Bullet groups the query reaches.
    int groups() const;
    bool accepts(const ColliderBinding* c) const;
};

class SceneQueries {
public:
    SceneQueries(BulletScene& scene, BroadphaseWalk& walk) : scene_(scene), walk_(walk) {}

    // Arguments are known to be valid.
    bool raycast(const Vec3& origin, const Vec3& direction, float distance, const QueryFilter& filter,
                 RaycastHit* hit);
    std::size_t raycastAll(const Vec3& origin, const Vec3& direction, float distance,
                           const QueryFilter& filter, std::vector<RaycastHit>& hits);
    bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, float distance,
                    const QueryFilter& filter, RaycastHit* hit);
    std::size_t overlapSphere(const Vec3& centre, float radius, const QueryFilter& filter,
                              std::vector<Collider*>& out);
    std::size_t overlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                           const QueryFilter& filter, std::vector<Collider*>& out);
    /// Room for this many colliders found at once.
    void reserve(std::size_t colliders) { found_.reserve(colliders); }

private:
    void gatherOverlaps(const Vec3& centre, float radius, const QueryFilter& filter);

    BulletScene& scene_;
    BroadphaseWalk& walk_;
    std::vector<ColliderBinding*> found_;
};

}  // namespace engine::detail
