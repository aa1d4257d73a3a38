#pragma once
// Collider shapes at world size: what Bullet is given, and the exact geometry that queries and explosions
// use (Bullet's own ray test on curved shapes is either millimetres off or, exact, slow). Private to
// engine/physics.

#include <btBulletDynamicsCommon.h>

#include <memory>

#include "engine/core/math.h"

namespace engine::detail {

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

/// A collider's shape in its own frame, scaled by its object's scale.
struct ShapeDims {
    ShapeKind kind = ShapeKind::Box;
    Vec3 halfExtents{0.5f};  // box
    float radius = 0.5f;     // sphere, capsule
    float halfSegment = 0;   // capsule: half the distance between the centres of its caps
    int axis = 1;            // capsule: 0 x, 1 y, 2 z
};

/// A shape placed in the world.
struct PlacedShape {
    ShapeDims dims;
    btTransform frame;
};

/// The point of the shape nearest to p; p itself when p lies inside.
Vec3 closestPoint(const PlacedShape& shape, const Vec3& p);

/// Whether the shape lies within distance of p (touching counts).
bool withinDistance(const PlacedShape& shape, const Vec3& p, float distance);

/// Where a ray from origin along a unit direction first meets the shape grown by `grow` on every side (so
/// where a sphere of that radius swept along the ray first touches it), within maxDistance: the distance
/// along the ray and the outward normal there. A ray that starts inside the grown shape does not hit.
bool cast(const PlacedShape& shape, float grow, const Vec3& origin, const Vec3& direction, float maxDistance,
          float& distance, Vec3& normal);

std::unique_ptr<btCollisionShape> makeShape(const ShapeDims& dims);

/// Whether two sets of dimensions would give the same Bullet shape.
bool sameShape(const ShapeDims& a, const ShapeDims& b);

}  // namespace engine::detail
