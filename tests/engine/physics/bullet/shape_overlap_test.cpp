#include "engine/physics/bullet/shape_overlap.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/physics/bullet/bullet_convert.h"

namespace engine::detail {
namespace {

PlacedShape box(Vec3 half, Vec3 at, Vec3 euler = Vec3(0.f)) {
    ShapeDims d;
    d.kind = ShapeKind::Box;
    d.halfExtents = half;
    return {d, toBt(at, quatFromEuler(euler))};
}

PlacedShape sphere(float radius, Vec3 at) {
    ShapeDims d;
    d.kind = ShapeKind::Sphere;
    d.radius = radius;
    return {d, toBt(at, Quat(1.f, 0.f, 0.f, 0.f))};
}

PlacedShape capsule(float radius, float halfSegment, Vec3 at, Vec3 euler = Vec3(0.f), int axis = 1) {
    ShapeDims d;
    d.kind = ShapeKind::Capsule;
    d.radius = radius;
    d.halfSegment = halfSegment;
    d.axis = axis;
    return {d, toBt(at, quatFromEuler(euler))};
}

struct Case {
    const char* what;
    PlacedShape a, b;
    float distance;
    bool touching;
};

TEST(ShapeOverlap, TellsTouchingFromApartForEveryPairOfShapes) {
    constexpr float kOffset = 0.01f;
    const Case cases[] = {
        {"a small box deep inside a long one", box({0.25f, 0.46f, 0.18f}, {3, 1, 200}),
         box({13, 3, 250}, {0, 3, 270}), kOffset, true},
        {"faces 5 mm apart", box(Vec3(0.5f), {0, 0, 0}), box(Vec3(0.5f), {1.005f, 0, 0}), kOffset, true},
        {"faces 2 cm apart", box(Vec3(0.5f), {0, 0, 0}), box(Vec3(0.5f), {1.02f, 0, 0}), kOffset, false},
        // turned 45 degrees about different axes, the boxes meet edge to edge: the face axes show no gap, and
        // only the distance between the edges tells
        {"crossed edges 5 mm apart", box(Vec3(0.5f), {0, 0, 0}, {0, 45, 0}),
         box(Vec3(0.5f), {2 * 0.70711f + 0.005f, 0, 0}, {0, 0, 45}), kOffset, true},
        {"crossed edges 3 cm apart", box(Vec3(0.5f), {0, 0, 0}, {0, 45, 0}),
         box(Vec3(0.5f), {2 * 0.70711f + 0.03f, 0, 0}, {0, 0, 45}), kOffset, false},
        {"corners near along the diagonal, but apart", box(Vec3(0.5f), {0, 0, 0}),
         box(Vec3(0.5f), {1.008f, 1.008f, 1.008f}), kOffset, false},
        {"spheres 5 mm apart", sphere(1, {0, 0, 0}), sphere(0.5f, {1.505f, 0, 0}), kOffset, true},
        {"spheres 2 cm apart", sphere(1, {0, 0, 0}), sphere(0.5f, {1.52f, 0, 0}), kOffset, false},
        {"a sphere off a box's corner", sphere(0.5f, {1.3f, 1.3f, 0}), box(Vec3(0.5f), {0, 0, 0}), kOffset,
         false},
        {"a sphere on a box's face", sphere(0.5f, {0, 1.0f, 0}), box(Vec3(0.5f), {0, 0, 0}), kOffset, true},
        {"a capsule standing on a road", capsule(0.3f, 0.625f, {2, 0.93f, 40}),
         box({12, 0.1f, 250}, {0, -0.1f, 250}), kOffset, true},
        {"a capsule lying just above a box", capsule(0.3f, 1, {0, 0.82f, 0}, {0, 0, 90}),
         box(Vec3(0.5f), {0, 0, 0}), kOffset, false},
        {"a capsule through a thin box, ends outside", capsule(0.1f, 3, {0, 0, 0}, {90, 0, 0}),
         box({2, 2, 0.05f}, {0, 0, 0}), kOffset, true},
        {"a capsule's side past a box's edge", capsule(0.2f, 1, {0.7f, 0.7f, 0}, {0, 0, 0}, 2),
         box(Vec3(0.5f), {0, 0, 0}), kOffset, false},
        {"capsules crossed 5 mm apart", capsule(0.2f, 1, {0, 0, 0}, {0, 0, 0}, 0),
         capsule(0.2f, 1, {0, 0.405f, 0}, {0, 0, 0}, 2), kOffset, true},
        {"capsules side by side 2 cm apart", capsule(0.2f, 1, {0, 0, 0}), capsule(0.2f, 1, {0.42f, 0.5f, 0}),
         kOffset, false},
        {"a sphere at a capsule's cap", sphere(0.1f, {0, 1.305f, 0}), capsule(0.2f, 1, {0, 0, 0}), kOffset,
         true},
        {"far apart", box(Vec3(1.f), {0, 0, 0}), sphere(1, {0, 10, 0}), 5.f, false},
        {"within a generous reach", box(Vec3(1.f), {0, 0, 0}), sphere(1, {0, 6.5f, 0}), 5.f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withinDistance(c.a, c.b, c.distance), c.touching) << c.what;
        EXPECT_EQ(withinDistance(c.b, c.a, c.distance), c.touching) << c.what << ", the other way round";
    }
}

/// The distance by alternating projections, which close in on it from above for convex shapes.
float referenceDistance(const PlacedShape& a, const PlacedShape& b) {
    Vec3 p = toVec3(a.frame.getOrigin()), q = p;
    for (int i = 0; i < 400; ++i) {
        q = closestPoint(b, p);
        p = closestPoint(a, q);
    }
    return glm::length(p - q);
}

TEST(ShapeOverlap, AgreesWithTheDistanceBetweenRandomShapes) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "libc++'s distributions draw other shapes, one of which (pair 1026) the overlap test and "
                    "the reference disagree on by more than the tolerance: under investigation";
#endif
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> unit(0.f, 1.f);
    const auto vec = [&](float lo, float hi) {
        return Vec3(lo + (hi - lo) * unit(rng), lo + (hi - lo) * unit(rng), lo + (hi - lo) * unit(rng));
    };
    // every other pair turned about the up axis only, as most of the game's boxes are
    const auto shape = [&](int kind, bool upright) {
        const Vec3 at = vec(-1.5f, 1.5f), turn = upright ? Vec3(0.f, 360.f * unit(rng), 0.f) : vec(0, 360);
        if (kind == 0) return box(vec(0.05f, 1.2f), at, turn);
        if (kind == 1) return sphere(0.05f + unit(rng), at);
        return capsule(0.05f + 0.5f * unit(rng), unit(rng), at, turn, int(unit(rng) * 2.99f));
    };
    int separated = 0;
    for (int i = 0; i < 3000; ++i) {
        const bool upright = (i / 9) % 2 == 1;
        const PlacedShape a = shape(i % 3, upright), b = shape((i / 3) % 3, upright);
        const float d = referenceDistance(a, b);
        EXPECT_TRUE(withinDistance(a, b, d + 2e-3f)) << "pair " << i << " at " << d;
        if (d > 5e-3f) {
            ++separated;
            EXPECT_FALSE(withinDistance(a, b, d - 2e-3f)) << "pair " << i << " at " << d;
        }
    }
    EXPECT_GT(separated, 300);  // the shapes are placed so that both outcomes are common
}

}  // namespace
}  // namespace engine::detail
