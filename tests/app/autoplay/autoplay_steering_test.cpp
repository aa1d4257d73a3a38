#include "app/autoplay/autoplay_steering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace app {
namespace {

/// A road blocker standing square across the road: 3.3 wide, 1.3 deep.
Obstacle blocker(float x, float z) {
    return {x, z, 1.65f, 0.65f};
}

/// The car's body and margin either side: an obstacle nearer than this across is in the way.
float inTheWay(const Obstacle& o) {
    const SteeringTuning tuning;
    return o.halfWidth + tuning.carHalfWidth + tuning.margin;
}

struct LaneCase {
    const char* name;
    float carX, carZ, target;
    std::vector<Obstacle> obstacles;
    /// the choice must be clear all the way, or end at this obstacle
    int blockedBy;
};

void PrintTo(const LaneCase& c, std::ostream* out) {
    *out << c.name;
}

class ChooseLane : public ::testing::TestWithParam<LaneCase> {};

TEST_P(ChooseLane, HeadsWhereNothingIsInTheWayOrSaysWhatIs) {
    const LaneCase& c = GetParam();
    const SteeringTuning tuning;
    const SteeringChoice choice = chooseLane(c.carX, c.carZ, c.target, c.obstacles, tuning);
    EXPECT_LE(std::fabs(choice.x), tuning.roadHalfWidth);
    EXPECT_EQ(choice.firstObstacle, c.blockedBy);
    if (c.blockedBy >= 0) return;
    EXPECT_EQ(choice.clearFor, tuning.lookAhead);
    // whatever it chose, the slanted way there passes every obstacle
    for (const Obstacle& o : c.obstacles) {
        const float forward = o.z - c.carZ - o.halfDepth - tuning.carHalfLength;
        const float reach = tuning.slant * std::max(forward, 0.f);
        const float across = c.carX + std::clamp(choice.x - c.carX, -reach, reach);
        if (forward < tuning.lookAhead && o.z + o.halfDepth + tuning.carHalfLength > c.carZ) {
            EXPECT_GE(std::fabs(across - o.x), inTheWay(o) - 1e-3f) << "past the obstacle at x " << o.x;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChooseLane,
    ::testing::Values(
        LaneCase{"EmptyRoad", 0, 0, 3, {}, -1}, LaneCase{"BlockerDeadAhead", 0, 0, 0, {blocker(0, 30)}, -1},
        LaneCase{"BlockerBeyondSight", 0, 0, 0, {blocker(0, 90)}, -1},
        LaneCase{"BlockerBehind", 0, 100, 0, {blocker(0, 90)}, -1},
        // on the way to x 6 the slant meets a blocker at x 3.5; staying put is clear
        LaneCase{"BlockerOnTheSlant", 0, 0, 6, {blocker(3.5f, 10)}, -1},
        // one blocker either side of the middle leaves the middle free
        LaneCase{"GapBetweenTwo", 5, 0, 5, {blocker(-5, 40), blocker(5, 40)}, -1},
        // four across: no way through anywhere, and it says which it meets first (the first of two as near)
        LaneCase{"RowAcrossTheRoad",
                 0,
                 0,
                 0,
                 {blocker(-6, 20), blocker(-2, 20), blocker(2, 20), blocker(6, 20)},
                 1},
        // too close to steer round before reaching it
        LaneCase{"TooCloseToAvoid", 0, 0, 0, {blocker(0, 4)}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChooseLane, KeepsItsTargetWhileTheWayThereIsClear) {
    // A clear way is not traded for another just as clear, nearer the car.
    const SteeringChoice choice = chooseLane(0, 0, 4.f, {blocker(-5, 30)});
    EXPECT_EQ(choice.x, 4.f);
    EXPECT_EQ(choice.firstObstacle, -1);
}

TEST(ChooseLane, AmongClearWaysTakesTheOneNearestTheCar) {
    const SteeringChoice choice = chooseLane(2.f, 0, 2.f, {blocker(2, 50)});
    const float needed = inTheWay(blocker(2, 50));
    EXPECT_NEAR(std::fabs(choice.x - 2.f), needed, SteeringTuning{}.step + 1e-3f);
}

TEST(Clearance, CountsTheDistanceToTheFirstObstacleOnTheWay) {
    const std::vector<Obstacle> obstacles{blocker(0, 60), blocker(0, 30)};
    const SteeringChoice c = clearance(0, 0, 0, obstacles);
    EXPECT_EQ(c.firstObstacle, 1);
    EXPECT_NEAR(c.clearFor, 30.f - 0.65f - SteeringTuning{}.carHalfLength, 1e-4f);
    // beside the car, a lane change into it meets it at once
    const SteeringChoice beside = clearance(0, 0, 6, {blocker(4, 0)});
    EXPECT_EQ(beside.firstObstacle, 0);
    EXPECT_EQ(beside.clearFor, 0.f);
}

}  // namespace
}  // namespace app
