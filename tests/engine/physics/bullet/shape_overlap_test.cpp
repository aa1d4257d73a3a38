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
    // an edge of each 1.7 degrees off parallel, the two edges 1.4952196 m apart
    const PlacedShape nearlyParallel =
        box({0.528102815f, 1.1624285f, 0.159763649f}, {0.799079657f, 0.264832973f, -1.47027302f},
            {46.7012749f, 134.303711f, 209.928696f});
    const PlacedShape otherNearlyParallel =
        box({0.748255432f, 0.675668716f, 0.909372509f}, {1.15674639f, 0.402402401f, 1.49073935f},
            {41.5705643f, 50.7677307f, 55.5021172f});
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
        {"edges nearly parallel, just within a long reach", nearlyParallel, otherNearlyParallel, 1.49527f,
         true},
        {"edges nearly parallel, just beyond a long reach", nearlyParallel, otherNearlyParallel, 1.49517f,
         false},
        {"far apart", box(Vec3(1.f), {0, 0, 0}), sphere(1, {0, 10, 0}), 5.f, false},
        {"within a generous reach", box(Vec3(1.f), {0, 0, 0}), sphere(1, {0, 6.5f, 0}), 5.f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withinDistance(c.a, c.b, c.distance), c.touching) << c.what;
        EXPECT_EQ(withinDistance(c.b, c.a, c.distance), c.touching) << c.what << ", the other way round";
    }
}

/// The farthest any point of the shape reaches along the unit direction n.
float support(const PlacedShape& s, const Vec3& n) {
    const btMatrix3x3& basis = s.frame.getBasis();
    const auto along = [&](int axis) { return std::abs(glm::dot(toVec3(basis.getColumn(axis)), n)); };
    float reach = glm::dot(toVec3(s.frame.getOrigin()), n);
    switch (s.dims.kind) {
        case ShapeKind::Box:
            for (int i = 0; i < 3; ++i) reach += s.dims.halfExtents[i] * along(i);
            return reach;
        case ShapeKind::Sphere:
            return reach + s.dims.radius;
        case ShapeKind::Capsule:
            return reach + s.dims.halfSegment * along(s.dims.axis) + s.dims.radius;
    }
    return reach;
}

/// The distance between two convex shapes, bracketed. Alternating projections close in on it from
/// above, but slowly where the shapes meet at a shallow angle; the gap between the shapes along the line
/// joining the latest two points bounds it from below, and tells when they are close enough.
struct Bracket {
    float lower = -1e9f, upper = 1e9f;
};
Bracket referenceDistance(const PlacedShape& a, const PlacedShape& b) {
    Vec3 p = toVec3(a.frame.getOrigin());
    Bracket d;
    for (int i = 0; i < 20000 && d.upper - std::max(d.lower, 0.f) > 1e-4f; ++i) {
        const Vec3 q = closestPoint(b, p);
        p = closestPoint(a, q);
        d.upper = glm::length(p - q);
        if (d.upper > 0) {
            const Vec3 n = (p - q) / d.upper;
            d.lower = std::max(d.lower, -support(a, -n) - support(b, n));
        }
    }
    return d;
}

// Two boxes turned a few degrees from each other: 400 alternating projections alone stop at 17.8 mm.
TEST(ShapeOverlap, NearlyAlignedBoxesNineMillimetresApart) {
    const PlacedShape a =
        box({1.0576f, 0.8411f, 0.3474f}, {0.8322f, 0.4638f, 1.1765f}, {76.98f, 219.99f, 169.71f});
    const PlacedShape b =
        box({1.1789f, 0.3379f, 0.3f}, {-0.4878f, 0.2179f, 0.6219f}, {66.63f, 212.73f, 164.88f});
    const Bracket d = referenceDistance(a, b);
    EXPECT_NEAR(d.lower, 0.00907f, 1e-4f);
    EXPECT_NEAR(d.upper, 0.00907f, 1e-4f);
    EXPECT_TRUE(withinDistance(a, b, 0.0092f));
    EXPECT_FALSE(withinDistance(a, b, 0.0089f));
}

TEST(ShapeOverlap, AgreesWithTheDistanceBetweenRandomShapes) {
    // numbers straight from mt19937, one at a time in a fixed order: the standard distributions, and
    // the order in which a call's arguments are worked out, differ between compilers and libraries
    std::mt19937 rng(12345);
    const auto unit = [&] { return float(rng() >> 8) * 0x1p-24f; };
    const auto between = [&](float lo, float hi) { return lo + (hi - lo) * unit(); };
    const auto vec = [&](float lo, float hi) {
        const float x = between(lo, hi), y = between(lo, hi);
        return Vec3(x, y, between(lo, hi));
    };
    // every other pair turned about the up axis only, as most of the game's boxes are
    const auto shape = [&](int kind, bool upright) {
        const Vec3 at = vec(-1.5f, 1.5f), turn = upright ? Vec3(0.f, between(0, 360), 0.f) : vec(0, 360);
        if (kind == 0) return box(vec(0.05f, 1.2f), at, turn);
        if (kind == 1) return sphere(between(0.05f, 1.05f), at);
        const float radius = between(0.05f, 0.55f), halfSegment = unit();
        return capsule(radius, halfSegment, at, turn, int(rng() % 3));
    };
    constexpr float kSlack = 1e-4f;  // metres
    int separated = 0;
    for (int i = 0; i < 3000; ++i) {
        const bool upright = (i / 9) % 2 == 1;
        const PlacedShape a = shape(i % 3, upright);
        const PlacedShape b = shape((i / 3) % 3, upright);
        const Bracket d = referenceDistance(a, b);
        ASSERT_LT(d.upper - std::max(d.lower, 0.f), 1e-3f)
            << "pair " << i << ": the reference did not settle";
        EXPECT_TRUE(withinDistance(a, b, d.upper + kSlack)) << "pair " << i << " at " << d.upper;
        if (d.lower > kSlack) {
            EXPECT_FALSE(withinDistance(a, b, d.lower - kSlack)) << "pair " << i << " at " << d.lower;
        }
        separated += d.lower > 5e-3f;
    }
    EXPECT_GT(separated, 300);  // the shapes are placed so that both outcomes are common
}

}  // namespace
}  // namespace engine::detail
