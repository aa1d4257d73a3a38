/*
 * Answers nearest-point, within-distance and first-hit questions about one placed box, sphere or
 * capsule, and builds the Bullet shape from the same dimensions. The queries rest on closestPoint:
 * withinDistance measures to its result, and cast uses withinDistance to turn away rays that start
 * inside the grown shape. cast then takes the ray into the shape's frame, runs the ray test for
 * its kind and turns the normal back to the world. Nothing is kept between calls.
 */
#include "engine/physics/bullet/shape_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/bullet/bullet_convert.h"

namespace engine::detail {
namespace {

/// metres; Bullet's usual box margin, shrunk for thin boxes so it never eats the box
constexpr float kBoxMargin = 0.04f;

Vec3 axisVector(int axis) {
    Vec3 v(0.f);
    v[axis] = 1.f;
    return v;
}

}  // namespace

Vec3 closestPoint(const PlacedShape& shape, const Vec3& p) {
    const Vec3 origin = toVec3(shape.frame.getOrigin());
    const ShapeDims& d = shape.dims;
    switch (d.kind) {
        case ShapeKind::Sphere: {
            const Vec3 offset = p - origin;
            const float length = glm::length(offset);
            // Returning p itself also keeps a point at the centre from dividing by zero. With
            // radius 2 and an offset of length 5, the offset is scaled by 0.4 and ends on the
            // surface.
            return length <= d.radius ? p : origin + offset * (d.radius / length);
        }
        case ShapeKind::Box: {
            const btVector3 local = shape.frame.invXform(toBt(p));
            const btVector3 clamped(std::clamp(local.x(), -d.halfExtents.x, d.halfExtents.x),
                                    std::clamp(local.y(), -d.halfExtents.y, d.halfExtents.y),
                                    std::clamp(local.z(), -d.halfExtents.z, d.halfExtents.z));
            // An inside point goes back untouched rather than through the frame and back, so
            // rounding cannot give withinDistance a gap when its distance is 0.
            return clamped == local ? p : toVec3(shape.frame(clamped));
        }
        case ShapeKind::Capsule: {
            const Vec3 axis = toVec3(shape.frame.getBasis() * toBt(axisVector(d.axis)));
            // Clamping to the segment leaves a sphere problem about the nearest point on it. With
            // halfSegment 1 and radius 0.5, a point 3 up the axis clamps to 1 and the result lies
            // at 1.5.
            const float along = std::clamp(glm::dot(p - origin, axis), -d.halfSegment, d.halfSegment);
            const Vec3 onSegment = origin + axis * along;
            const Vec3 offset = p - onSegment;
            const float length = glm::length(offset);
            return length <= d.radius ? p : onSegment + offset * (d.radius / length);
        }
    }
    return p;
}

bool withinDistance(const PlacedShape& shape, const Vec3& p, float distance) {
    const Vec3 offset = closestPoint(shape, p) - p;
    // Squares are compared to spare a root, so distance must not be negative: -1 would count as 1.
    return glm::dot(offset, offset) <= distance * distance;
}

namespace {

// The ray tests below work in the shape's own frame, with a unit direction d and the origin o outside.

// Both solve through the point of closest approach rather than the textbook quadratic, whose terms
// cancel badly in floats when a long ray grazes a small shape.

bool raySphere(const Vec3& o, const Vec3& d, const Vec3& centre, float r, float limit, float& t, Vec3& n) {
    const Vec3 m = o - centre;
    const float closest = -glm::dot(m, d);
    if (closest < 0) return false;  // moving away, and the origin is outside
    const Vec3 q = m + d * closest;
    const float h = r * r - glm::dot(q, q);
    if (h < 0) return false;
    // Half the chord is taken back from the closest approach: 5 ahead of the centre with radius 1,
    // dead on, gives 5 - 1 = 4. The max keeps rounding at the surface from giving a negative
    // distance.
    const float hit = std::max(0.f, closest - std::sqrt(h));
    if (hit > limit) return false;
    t = hit;
    n = (m + d * hit) / r;
    return true;
}

bool rayCapsule(const Vec3& o, const Vec3& d, const Vec3& p0, const Vec3& p1, float r, float limit, float& t,
                Vec3& n) {
    const Vec3 axis = p1 - p0;
    const float length = glm::length(axis);
    if (length < 1e-6f) return raySphere(o, d, p0, r, limit, t, n);
    const Vec3 u = axis / length;
    const Vec3 oa = o - p0;
    // across the axis
    const Vec3 dAcross = d - u * glm::dot(d, u);
    const Vec3 oAcross = oa - u * glm::dot(oa, u);
    const float a = glm::dot(dAcross, dAcross);
    // Here a is too small to divide by. A ray running from p0 towards p1 can only meet p0's cap
    // first, and the reverse holds for p1.
    if (a < 1e-12f) return raySphere(o, d, glm::dot(d, u) > 0 ? p0 : p1, r, limit, t, n);  // along the axis
    const float closest = -glm::dot(oAcross, dAcross) / a;
    const Vec3 q = oAcross + dAcross * closest;
    const float h = r * r - glm::dot(q, q);
    // The caps lie within the endless cylinder, so a ray that misses it misses them too.
    if (h < 0) return false;
    const float hit = closest - std::sqrt(h / a);
    const float along = glm::dot(oa, u) + hit * glm::dot(d, u);
    // A ray entering the cylinder beyond one end must pass through that end's sphere to reach the
    // rest, so one cap is enough. This comes before the range check because an origin in the
    // cylinder's extension has a negative hit yet may still meet the cap ahead.
    if (along <= 0 || along >= length) return raySphere(o, d, along <= 0 ? p0 : p1, r, limit, t, n);
    if (hit < 0 || hit > limit) return false;
    t = hit;
    n = (oAcross + dAcross * hit) / r;
    return true;
}

bool rayBox(const Vec3& o, const Vec3& d, const Vec3& half, float limit, float& t, Vec3& n) {
    float enter = 0, exit = limit;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > half[i]) return false;
            continue;
        }
        float near = (-half[i] - o[i]) / d[i];
        float far = (half[i] - o[i]) / d[i];
        if (near > far) std::swap(near, far);
        // The slab entered last is the face that is met. With half 1, o[i] = -5 and d[i] = 1, near
        // is 4 and far is 6, so the normal points to -1 on that axis.
        if (near > enter) {
            enter = near;
            axis = i;
        }
        exit = std::min(exit, far);
        if (enter > exit) return false;
    }
    if (axis < 0) return false;  // started inside
    t = enter;
    n = Vec3(0.f);
    n[axis] = d[axis] > 0 ? -1.f : 1.f;
    return true;
}

/// A box with its edges rounded by g: the flat faces of the box grown by g, and capsules along its edges.
bool rayRoundedBox(const Vec3& o, const Vec3& d, const Vec3& half, float g, float limit, float& t, Vec3& n) {
    // The grown box holds the rounded one, so a miss here is final; t and n are provisional until
    // the edges have been looked at.
    if (!rayBox(o, d, half + Vec3(g), limit, t, n)) return false;
    if (g <= 0) return true;
    const Vec3 p = o + d * t;
    int outside = 0;
    for (int i = 0; i < 3; ++i) outside += std::abs(p[i]) > half[i];
    // With half 1 and g 0.5, (1.5, 0.2, 0.3) is on a flat face, while (1.5, 1.3, 0) is over an
    // edge. From there a ray must cross a rounded edge to reach a flat part, so the capsules alone
    // decide.
    if (outside <= 1) return true;
    bool hit = false;
    float best = limit;
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        for (int corner = 0; corner < 4; ++corner) {
            Vec3 p0(0.f);
            // The two bits of corner choose the signs across the axis, giving the four edges
            // parallel to it.
            p0[u] = corner & 1 ? half[u] : -half[u];
            p0[v] = corner & 2 ? half[v] : -half[v];
            Vec3 p1 = p0;
            p0[axis] = -half[axis];
            p1[axis] = half[axis];
            float edgeT;
            Vec3 edgeN;
            // Passing best as the limit lets a later edge replace the hit only if it is no
            // farther.
            if (rayCapsule(o, d, p0, p1, g, best, edgeT, edgeN)) {
                hit = true;
                best = edgeT;
                t = edgeT;
                n = edgeN;
            }
        }
    }
    return hit;
}

}  // namespace

bool cast(const PlacedShape& shape, float grow, const Vec3& origin, const Vec3& direction, float maxDistance,
          float& distance, Vec3& normal) {
    if (withinDistance(shape, origin, grow)) return false;  // starts inside
    const btTransform& frame = shape.frame;
    const Vec3 o = toVec3(frame.invXform(toBt(origin)));
    // A direction is rotated but not moved. Rotation keeps its length, so distances found in the
    // shape's frame hold in the world.
    const Vec3 d = toVec3(frame.getBasis().transpose() * toBt(direction));
    const ShapeDims& s = shape.dims;
    Vec3 n;
    bool hit = false;
    switch (s.kind) {
        case ShapeKind::Sphere:
            hit = raySphere(o, d, Vec3(0.f), s.radius + grow, maxDistance, distance, n);
            break;
        case ShapeKind::Capsule: {
            const Vec3 half = axisVector(s.axis) * s.halfSegment;
            hit = rayCapsule(o, d, -half, half, s.radius + grow, maxDistance, distance, n);
            break;
        }
        case ShapeKind::Box:
            hit = rayRoundedBox(o, d, s.halfExtents, grow, maxDistance, distance, n);
            break;
    }
    // normal is written only on a hit, but rayRoundedBox may have changed distance on a miss, so
    // callers may read it only after true.
    if (hit) normal = toVec3(frame.getBasis() * toBt(n));
    return hit;
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeDims& d) {
    switch (d.kind) {
        case ShapeKind::Sphere:
            return std::make_unique<btSphereShape>(d.radius);
        case ShapeKind::Capsule:
            // Bullet's capsule height runs between the cap centres and leaves out the radius,
            // hence twice halfSegment.
            if (d.axis == 0) return std::make_unique<btCapsuleShapeX>(d.radius, 2 * d.halfSegment);
            if (d.axis == 2) return std::make_unique<btCapsuleShapeZ>(d.radius, 2 * d.halfSegment);
            return std::make_unique<btCapsuleShape>(d.radius, 2 * d.halfSegment);
        case ShapeKind::Box: {
            auto box = std::make_unique<btBoxShape>(toBt(d.halfExtents));
            const float smallest = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
            // A smallest half extent of 0.1 gives a margin of 0.025; from 0.16 upwards it stays at
            // 0.04.
            box->setMargin(std::min(kBoxMargin, smallest * 0.25f));
            return box;
        }
    }
    return nullptr;
}

bool sameShape(const ShapeDims& a, const ShapeDims& b) {
    if (a.kind != b.kind) return false;
    // Only the fields makeShape reads for this kind are compared, and exactly, so leftover values
    // in the others do not matter.
    switch (a.kind) {
        case ShapeKind::Box:
            return a.halfExtents == b.halfExtents;
        case ShapeKind::Sphere:
            return a.radius == b.radius;
        case ShapeKind::Capsule:
            return a.radius == b.radius && a.halfSegment == b.halfSegment && a.axis == b.axis;
    }
    return false;
}

}  // namespace engine::detail
