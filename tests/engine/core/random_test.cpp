/*
 * Checks the random generator's ranges, their end points, its repeatability and the spread of its
 * points in the unit sphere. Fixed seeds make each run draw the same numbers, so the statistical
 * bounds cannot fail by chance from one run to the next. Two special seeds force the extreme draws
 * that ordinary sampling would hardly meet.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <vector>

namespace engine {
namespace {

// Found by search: the first value() drawn after seeding with these is exactly 1, or exactly 0.
constexpr uint64_t kSeedDrawingOne = 36253084;
constexpr uint64_t kSeedDrawingZero = 10092701;

TEST(RandomTest, IntegerRangeIncludesTheLowerBoundAndExcludesTheUpper) {
    struct Case {
        int a, b;
    };
    const Case cases[] = {{0, 10}, {-5, 5}, {3, 4}, {-3, -1}, {0, 2}};
    Random r(7);
    for (auto [a, b] : cases) {
        std::set<int> seen;
        // With at most 10 values in a range, 4000 draws leave practically no chance of missing
        // one, so the set's size shows that the whole range is reached.
        for (int i = 0; i < 4000; ++i) {
            const int n = r.range(a, b);
            ASSERT_GE(n, a);
            ASSERT_LT(n, b);
            seen.insert(n);
        }
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(b - a)) << a << ".." << b;  // every value comes up
    }
}

TEST(RandomTest, IntegerRangeWithNothingBetweenGivesTheLowerBound) {
    Random r(3);
    EXPECT_EQ(r.range(5, 5), 5);
    // Reversed bounds are not swapped: the first argument comes back. The float range differs,
    // running from a to b in either direction.
    EXPECT_EQ(r.range(7, 2), 7);
    EXPECT_EQ(r.range(-1, -9), -1);
    for (int i = 0; i < 1000; ++i) {
        // The width here is 4294967295, too large for an int, so b - a computed in int would
        // overflow.
        const int n = r.range(INT_MIN, INT_MAX);
        EXPECT_LT(n, INT_MAX);
    }
}

TEST(RandomTest, FloatRangeIsClosedAtBothEnds) {
    ASSERT_EQ(Random(kSeedDrawingOne).value(), 1.f) << "the generator changed: search for a new seed";
    ASSERT_EQ(Random(kSeedDrawingZero).value(), 0.f) << "the generator changed: search for a new seed";
    // pairs where a + (b - a) * 1 rounds past b in float
    const std::pair<float, float> cases[] = {
        {0.1f, 0.7f}, {-82.9911575f, 65.9206696f}, {-53.796917f, 39.9516754f}, {2.5f, -7.1f}, {4.f, 4.f}};
    for (auto [a, b] : cases) {
        // Only the first draw after seeding is known to be 1 or 0, so each pair needs fresh
        // generators.
        Random top(kSeedDrawingOne);
        Random bottom(kSeedDrawingZero);
        EXPECT_EQ(top.range(a, b), b) << a << ".." << b;
        EXPECT_EQ(bottom.range(a, b), a) << a << ".." << b;
    }
    Random r(11);
    for (int i = 0; i < 20000; ++i) {
        const float v = r.range(-82.9911575f, 65.9206696f);
        ASSERT_GE(v, -82.9911575f);
        ASSERT_LE(v, 65.9206696f);
        const float u = r.value();
        ASSERT_GE(u, 0.f);
        ASSERT_LE(u, 1.f);
    }
}

TEST(RandomTest, SameSeedGivesTheSameDraws) {
    // Takes the generator by reference, so its state moves on and a later setSeed has something to
    // undo. Mixing the kinds of draw also checks that they use up the sequence alike.
    auto draws = [](Random& r) {
        std::vector<float> out;
        for (int i = 0; i < 200; ++i) {
            out.push_back(static_cast<float>(r.range(0, 1000)));
            out.push_back(r.range(-5.f, 5.f));
            out.push_back(r.value());
            const Vec3 p = r.insideUnitSphere();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    };
    Random a(42), b(42), c(43);
    const auto first = draws(a);
    EXPECT_EQ(first, draws(b));
    EXPECT_NE(first, draws(c));
    a.setSeed(42);
    EXPECT_EQ(first, draws(a));  // seeding again starts the sequence over
}

TEST(RandomTest, SharedGeneratorIsOneSeedableInstance) {
    Random& shared = random();
    EXPECT_EQ(&shared, &random());
    shared.setSeed(5);
    const int first = shared.range(0, 1 << 30);
    random().setSeed(5);
    EXPECT_EQ(random().range(0, 1 << 30), first);
}

TEST(RandomTest, InsideUnitSphereStaysInsideAndFillsIt) {
    Random r(9);
    int outer = 0;
    // Each bound starts at the opposite extreme, so the first points replace it.
    Vec3 lo(1), hi(-1);
    for (int i = 0; i < 20000; ++i) {
        const Vec3 p = r.insideUnitSphere();
        ASSERT_LE(glm::dot(p, p), 1.f);
        if (glm::length(p) > 0.9f) ++outer;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // uniform in the volume: about 27% of points lie beyond radius 0.9
    EXPECT_GT(outer, 20000 * 0.22);
    // 1 - 0.9^3 = 0.271, about 5420 of the 20000 points. A radius drawn evenly from 0 to 1 would
    // give about 2000 and fail.
    EXPECT_LT(outer, 20000 * 0.32);
    for (int i = 0; i < 3; ++i) {
        // About 0.18% of the ball lies beyond 0.95 along one direction, some 37 points here,
        // enough to reach each side.
        EXPECT_LT(lo[i], -0.95f);
        EXPECT_GT(hi[i], 0.95f);
    }
}

}  // namespace
}  // namespace engine
