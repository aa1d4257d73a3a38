#pragma once
// Where objects and colliders are, in Bullet's terms, and when two placements count as the same.
// Private to engine/physics.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/object/object.h"
#include "engine/physics/bullet/bullet_convert.h"

namespace engine::detail {

/// metres; closer than this a collider has not moved relative to its body
inline constexpr float kSamePlace = 1e-4f;
/// quaternion units (about radians / 2)
inline constexpr float kSameTurn = 1e-5f;
/// relative; a smaller change of scale keeps the shape
inline constexpr float kSameScale = 1e-4f;

inline btTransform bodyFrame(const Object& o) {
    return toBt(o.position(), o.rotation());
}

inline btTransform colliderFrame(const Object& o, const Vec3& centre) {
    return toBt(o.transformPoint(centre), o.rotation());
}

/// Changes when the object is moved to another parent, at any level.
inline std::size_t parentChain(const Object& o) {
    std::size_t h = 0;
    for (const Object* p = o.parent(); p; p = p->parent())
        h = h * 1000003u ^ reinterpret_cast<std::uintptr_t>(p);
    return h;
}

inline bool nearlyEqual(const btTransform& a, const btTransform& b) {
    if ((a.getOrigin() - b.getOrigin()).length2() >= kSamePlace * kSamePlace) return false;
    const btQuaternion qa = a.getRotation();
    btQuaternion qb = b.getRotation();
    if (qa.dot(qb) < 0) qb = -qb;
    return (qa - qb).length2() < kSameTurn * kSameTurn;
}

inline bool sameScale(const Vec3& a, const Vec3& b) {
    const Vec3 d = glm::abs(a - b);
    const float limit = kSameScale * std::max(1.f, std::max({std::abs(a.x), std::abs(a.y), std::abs(a.z)}));
    return d.x <= limit && d.y <= limit && d.z <= limit;
}

}  // namespace engine::detail
