#include "engine/core/math.h"

#include <cmath>

#include "engine/core/portable_math.h"

namespace engine {

float wrapDegrees(float degrees) {
    float a = std::fmod(degrees, 360.f);
    if (a < 0.f) a += 360.f;
    // fmod of a tiny negative number plus 360 rounds to 360 itself
    if (a >= 360.f) a = 0.f;
    return a;
}

Quat quatFromEuler(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qy = glm::angleAxis(r.y, kUp);
    const Quat qx = glm::angleAxis(r.x, kRight);
    const Quat qz = glm::angleAxis(r.z, kForward);
    return glm::normalize(qy * qx * qz);
}

Vec3 eulerFromQuat(const Quat& q) {
    // glm matrices are indexed [column][row]
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float m02 = m[2][0], m12 = m[2][1], m22 = m[2][2];  // sin(y)cos(x), -sin(x), cos(y)cos(x)
    float x, y, z;
    if (std::hypot(m02, m22) < 1e-6f) {
        // looking straight up or down: y and z turn about the same axis, put it all in y
        x = m12 < 0.f ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = portable::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    } else {
        // y first, then x and z from the matrix with y undone: stays exact close to straight up or down,
        // where reading x from asin alone loses a twentieth of a degree
        y = portable::atan2(m02, m22);
        const float cy = std::cos(y), sy = std::sin(y);
        x = portable::atan2(-m12, sy * m02 + cy * m22);
        z = portable::atan2(sy * m[1][2] - cy * m[1][0], cy * m[0][0] - sy * m[0][2]);
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

Quat slerp(const Quat& a, const Quat& b, float t) {
    Quat to = b;
    float cosTheta = glm::dot(a, b);
    if (cosTheta < 0.f) {
        to = -b;
        cosTheta = -cosTheta;
    }
    // close together the sine below is too small to divide by: a straight mix instead
    if (cosTheta > 1.f - glm::epsilon<float>())
        return Quat(glm::mix(a.w, to.w, t), glm::mix(a.x, to.x, t), glm::mix(a.y, to.y, t),
                    glm::mix(a.z, to.z, t));
    const float angle = portable::acos(cosTheta);
    return (std::sin((1.f - t) * angle) * a + std::sin(t * angle) * to) / std::sin(angle);
}

bool isFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool isFinite(const Quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace engine
