#pragma once
// Conversions between the engine's GLM types and Bullet's. Private to engine/physics.

#include <btBulletDynamicsCommon.h>

#include "engine/core/math.h"

namespace engine::detail {

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 toVec3(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat toQuat(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform toBt(const Vec3& origin, const Quat& rotation) {
    return btTransform(toBt(rotation), toBt(origin));
}

}  // namespace engine::detail
