/*
 * Checks the engine's Euler angles, quaternions, angle wrapping, finite checks and slerp against
 * hand-written matrices, worked tables and glm. Angles are degrees; x is right, y up and z
 * forward. Most rotations are compared by where they carry vectors, because q and -q are the same
 * rotation with different numbers. Read-back tests go from angles to a quaternion, back to angles
 * and to a quaternion again, so they check the range of the angles as well as the rotation.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// Rotation matrices written out by hand, so the checks do not lean on the code they check.
glm::mat3 rotX(float deg) {
    // Turns up towards back, so forward tilts down: 30 degrees takes (0, 0, 1) to (0, -0.5,
    // 0.866).
    const float c = std::cos(glm::radians(deg)), s = std::sin(glm::radians(deg));
    return glm::transpose(glm::mat3(1, 0, 0, 0, c, -s, 0, s, c));  // rows written, glm wants columns
}
glm::mat3 rotY(float deg) {
    // Turns forward towards right: 90 degrees takes (0, 0, 1) to (1, 0, 0).
    const float c = std::cos(glm::radians(deg)), s = std::sin(glm::radians(deg));
    return glm::transpose(glm::mat3(c, 0, s, 0, 1, 0, -s, 0, c));
}
glm::mat3 rotZ(float deg) {
    // Turns right towards up: 90 degrees takes (1, 0, 0) to (0, 1, 0).
    const float c = std::cos(glm::radians(deg)), s = std::sin(glm::radians(deg));
    return glm::transpose(glm::mat3(c, -s, 0, s, c, 0, 0, 0, 1));
}

void expectNear(const Vec3& a, const Vec3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

/// Same rotation: the three axes land in the same place.
void expectSameRotation(const Quat& a, const Quat& b, float tol, const char* what) {
    for (const Vec3& axis : {kRight, kUp, kForward}) expectNear(a * axis, b * axis, tol, what);
}

// The shorter way round between two angles, 0 to 180. std::remainder rounds to the nearest whole
// turn, so 359.999 and 0 are 0.001 apart, not 359.999.
float angleGap(float a, float b) {
    return std::fabs(std::remainder(a - b, 360.f));
}

TEST(EulerTest, LargerYTurnsForwardRightAndLargerXTiltsItDown) {
    expectNear(quatFromEuler({0, 90, 0}) * kForward, kRight, 1e-6f, "y 90");
    expectNear(quatFromEuler({0, 30, 0}) * kForward, {0.5f, 0, std::sqrt(3.f) / 2}, 1e-6f, "y 30");
    expectNear(quatFromEuler({0, -90, 0}) * kForward, -kRight, 1e-6f, "y -90");
    expectNear(quatFromEuler({30, 0, 0}) * kForward, {0, -0.5f, std::sqrt(3.f) / 2}, 1e-6f, "x 30");
    expectNear(quatFromEuler({90, 0, 0}) * kForward, -kUp, 1e-6f, "x 90");
    expectNear(quatFromEuler({0, 0, 90}) * kRight, kUp, 1e-6f, "z 90");
}

TEST(EulerTest, ComposesYThenXThenZ) {
    // R = Ry * Rx * Rz: z turns first about the object's own forward, y last about the world's up.
    const Vec3 cases[] = {{30, 40, 50}, {-70, 200, 10}, {89, -45, 120}, {10, 0, -170}, {0, 359, 1}};
    for (const Vec3& e : cases) {
        // The matrix nearest the vector acts first, so this product turns about z, then x, then y.
        const glm::mat3 expected = rotY(e.y) * rotX(e.x) * rotZ(e.z);
        const Quat q = quatFromEuler(e);
        for (const Vec3& v : {kRight, kUp, kForward, Vec3(0.3f, -0.5f, 0.8f)})
            expectNear(q * v, expected * v, 1e-5f, "composition");
        EXPECT_NEAR(glm::length(q), 1.f, 1e-6f);
    }
}

// Angles put in, and the angles the same rotation should read back as.
struct ReadBack {
    Vec3 in;
    Vec3 out;
};

TEST(EulerTest, ReadsBackEachAngleInZeroTo360) {
    // Past 90, x folds back and y and z each gain half a turn: x 100 reads as 180 - 100 = 80 with
    // y and z at 180. At x 90 only y - z matters, so 30 and 20 read as 10 and 0; at x -90 it is y
    // + z, giving 50 and 0.
    const ReadBack cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{-30, 0, 0}, {330, 0, 0}},
        {{0, -90, 0}, {0, 270, 0}},
        {{0, 0, -1}, {0, 0, 359}},
        {{360, 360, 360}, {0, 0, 0}},
        {{-360, 720, -720}, {0, 0, 0}},
        {{10, 370, -10}, {10, 10, 350}},
        {{45, 135, 225}, {45, 135, 225}},
        {{-60, -120, -150}, {300, 240, 210}},
        {{89, 20, 30}, {89, 20, 30}},
        {{-89, 20, 30}, {271, 20, 30}},
        // past straight down the same rotation reads back turned round
        {{100, 0, 0}, {80, 180, 180}},
        {{-100, 10, 0}, {280, 190, 180}},
        {{180, 0, 0}, {0, 180, 180}},
        // straight up or down: y and z turn about the same axis and read back together in y
        {{90, 30, 0}, {90, 30, 0}},
        {{90, 30, 20}, {90, 10, 0}},
        {{-90, 30, 20}, {270, 50, 0}},
        {{270, -40, 0}, {270, 320, 0}},
    };
    for (const ReadBack& c : cases) {
        const Quat q = quatFromEuler(c.in);
        const Vec3 back = eulerFromQuat(q);
        for (int i = 0; i < 3; ++i) {
            // The range is checked on the raw number, because angleGap() would let 360 pass for 0.
            EXPECT_GE(back[i], 0.f) << c.in[i];
            EXPECT_LT(back[i], 360.f) << c.in[i];
            EXPECT_LT(angleGap(back[i], c.out[i]), 2e-3f) << "in (" << c.in.x << ", " << c.in.y << ", "
                                                          << c.in.z << ") axis " << i << " read " << back[i];
        }
        // Rebuilding the rotation catches angles that are each close to the table but wrong
        // together.
        expectSameRotation(quatFromEuler(back), q, 1e-5f, "read-back rotation");
    }
}

// Near the poles y and z can trade against each other with hardly any change in the rotation, so
// no angles are listed here: only the range and the rebuilt rotation count, with a wider
// tolerance.
TEST(EulerTest, NearlyStraightUpOrDownKeepsTheRotation) {
    // close to x = +-90 the read-back must still rebuild the same rotation
    const float xs[] = {89.9f,  89.95f,  89.99f,   89.999f, 90.f,   90.001f,
                        90.05f, -89.95f, -89.999f, -90.f,   269.97f};
    for (float x : xs) {
        for (const Vec2 yz : {Vec2(0, 0), Vec2(30, 20), Vec2(-75, 160)}) {
            const Quat q = quatFromEuler({x, yz.x, yz.y});
            const Vec3 back = eulerFromQuat(q);
            for (int i = 0; i < 3; ++i) {
                EXPECT_GE(back[i], 0.f);
                EXPECT_LT(back[i], 360.f);
            }
            SCOPED_TRACE(testing::Message() << "x " << x << " y " << yz.x << " z " << yz.y);
            expectSameRotation(quatFromEuler(back), q, 1e-4f, "near gimbal");
        }
    }
}

// Floats near 360 are about 0.00003 apart, so -1e-8 + 360 gives exactly 360, which is outside the
// range; the expected answer is 0.
TEST(EulerTest, WrapDegreesLandsInZeroTo360) {
    // a tiny negative angle plus 360 rounds to 360 itself in float
    const std::pair<float, float> cases[] = {{0, 0},      {360, 0},         {-360, 0},       {720, 0},
                                             {-90, 270},  {359.5f, 359.5f}, {-0.5f, 359.5f}, {1e-8f, 1e-8f},
                                             {-1e-8f, 0}, {1080.25f, 0.25f}};
    for (auto [in, out] : cases) {
        const float w = wrapDegrees(in);
        EXPECT_GE(w, 0.f) << in;
        EXPECT_LT(w, 360.f) << in;
        EXPECT_NEAR(w, out, 1e-4f) << in;
    }
}

// One bad component is enough to fail the whole value, wherever it stands.
TEST(MathTest, FiniteChecks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(isFinite(Vec3(1, -2, 3)));
    EXPECT_FALSE(isFinite(Vec3(1, nan, 3)));
    EXPECT_FALSE(isFinite(Vec3(-inf, 0, 0)));
    EXPECT_TRUE(isFinite(Quat(1, 0, 0, 0)));
    EXPECT_FALSE(isFinite(Quat(1, 0, nan, 0)));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(SlerpTest, TurnsAlongTheShorterArcAsGlmDoes) {
    struct Case {
        Vec3 from, to;  // Euler degrees
        float t;
    };
    // The tiny turn and the two equal rotations matter because the plain slerp formula divides by
    // the sine of the angle between the ends, which is then almost or exactly zero. The last two
    // cases pin the ends, t 0 and t 1.
    const Case cases[] = {
        {{0, 0, 0}, {0, 90, 0}, 0.5f},      {{10, 20, 30}, {-40, 200, 5}, 0.25f},
        {{0, 350, 0}, {0, 10, 0}, 0.5f},    {{0, 0, 0}, {0, 0, 1e-4f}, 0.3f},
        {{30, 60, 90}, {30, 60, 90}, 0.7f}, {{5, 5, 5}, {80, -120, 40}, 0.f},
        {{5, 5, 5}, {80, -120, 40}, 1.f},
    };
    for (const Case& c : cases) {
        const Quat a = quatFromEuler(c.from), b = quatFromEuler(c.to);
        // Compared as rotations, so a result of opposite sign from glm's still passes.
        expectSameRotation(slerp(a, b, c.t), glm::slerp(a, b, c.t), 1e-5f, "against glm::slerp");
    }
    // halfway from 350 to 10 degrees about y is 0, not 180
    expectSameRotation(slerp(quatFromEuler({0, 350, 0}), quatFromEuler({0, 10, 0}), 0.5f), Quat(1, 0, 0, 0),
                       1e-5f, "the shorter arc");
}

}  // namespace
}  // namespace engine
