#pragma once
// Shared math types. Left-handed world: +x right, +y up, +z forward.
// Euler angles are degrees and compose as R = Ry(y) * Rx(x) * Rz(z).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// r, g, b, a in 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline Color lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};

inline float clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}

/// Maps an angle in degrees into [0, 360).
float wrapDegrees(float degrees);

/// Rotation from Euler angles in degrees, R = Ry(y) * Rx(x) * Rz(z).
Quat quatFromEuler(const Vec3& degrees);

/// Euler angles in degrees of a rotation, each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);

/// The rotation a share t of the way from a to b along the shorter arc, as glm::slerp works it out but with
/// an arc cosine that gives the same bits on every processor.
Quat slerp(const Quat& a, const Quat& b, float t);

/// True when every component is a finite number.
bool isFinite(const Vec3& v);
bool isFinite(const Quat& q);

}  // namespace engine
