/*
 * Checks the sizes of the box, sphere and capsule and turns them, with the object's scale, into
 * the dimensions used by the physics geometry. A constructor that refuses a value leaves the
 * member's default in place, while a setter keeps the current value and skips the refresh.
 * Accepted changes are stored first and then refreshed, so the collider is placed again with the
 * new size.
 */
#include "engine/physics/colliders.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/object/object.h"
#include "engine/physics/bullet/shape_geometry.h"

namespace engine {
namespace {

/// metres; a collider squashed thinner than this by its scale keeps this size
constexpr float kMinExtent = 1e-3f;

bool positive(float v) {
    return std::isfinite(v) && v > 0;
}
bool positive(const Vec3& v) {
    return positive(v.x) && positive(v.y) && positive(v.z);
}

// Signs are dropped, so a mirrored scale of (1,-3,2) gives 3.
float largest(const Vec3& v) {
    return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

void refuse(const char* what, const Component* on) {
    // a collider being constructed has no object yet
    log::error(std::string("Refused a ") + what + " that is not a positive finite number" +
               (on ? " on " + on->object().name() : std::string()));
}

}  // namespace

BoxCollider::BoxCollider(const Vec3& size, const Vec3& center) : ComponentOf(center) {
    if (positive(size))
        size_ = size;
    else
        refuse("box collider size", nullptr);
}

void BoxCollider::setSize(const Vec3& size) {
    if (!positive(size)) return refuse("box collider size", this);
    size_ = size;
    refresh();
}

void BoxCollider::describe(const Vec3& lossyScale, detail::ShapeDims& out) const {
    out.kind = detail::ShapeKind::Box;
    // The floor applies to half extents, so no edge ends up shorter than 0.002. Size (2,1,0.001)
    // at scale (1,-3,1) gives (1,1.5,0.001), the last raised from 0.0005.
    out.halfExtents = glm::max(glm::abs(size_ * lossyScale) * 0.5f, Vec3(kMinExtent));
}

SphereCollider::SphereCollider(float radius, const Vec3& center) : ComponentOf(center) {
    if (positive(radius))
        radius_ = radius;
    else
        refuse("sphere collider radius", nullptr);
}

void SphereCollider::setRadius(float radius) {
    if (!positive(radius)) return refuse("sphere collider radius", this);
    radius_ = radius;
    refresh();
}

void SphereCollider::describe(const Vec3& lossyScale, detail::ShapeDims& out) const {
    out.kind = detail::ShapeKind::Sphere;
    out.radius = std::max(radius_ * largest(lossyScale), kMinExtent);
}

CapsuleCollider::CapsuleCollider(float radius, float height, Direction direction, const Vec3& center)
    : ComponentOf(center), direction_(direction) {
    // Radius and height are checked separately, so one refused value does not discard the other.
    if (positive(radius))
        radius_ = radius;
    else
        refuse("capsule collider radius", nullptr);
    if (positive(height))
        height_ = height;
    else
        refuse("capsule collider height", nullptr);
}

void CapsuleCollider::setRadius(float radius) {
    if (!positive(radius)) return refuse("capsule collider radius", this);
    radius_ = radius;
    refresh();
}

void CapsuleCollider::setHeight(float height) {
    if (!positive(height)) return refuse("capsule collider height", this);
    height_ = height;
    refresh();
}

void CapsuleCollider::setDirection(Direction direction) {
    direction_ = direction;
    refresh();
}

void CapsuleCollider::describe(const Vec3& lossyScale, detail::ShapeDims& out) const {
    const int axis = int(direction_);
    const Vec3 s = glm::abs(lossyScale);
    out.kind = detail::ShapeKind::Capsule;
    out.axis = axis;
    // The two remainders pick the axes across the capsule: for Y (1) they are 2 and 0, Z and X.
    out.radius = std::max(radius_ * std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]), kMinExtent);
    // Half the scaled height less one cap. Radius 0.5 and height 2 along Y at scale (1,2,1) give 2
    // - 0.5 = 1.5. At scale (3,1,1) the radius is 1.5 and 1 - 1.5 is negative, so the segment
    // becomes 0 and a sphere remains.
    out.halfSegment = std::max(0.f, height_ * s[axis] * 0.5f - out.radius);
}

}  // namespace engine
