// The bot through the whole game, headless: what it shoots, read back from the trace.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/app/scenario_support.h"

namespace app::test {
namespace {

/// The bot's aim is worked out as the gun turns, which is alike at every frame rate.
class AutoplayTest : public HeadlessGame, public ::testing::WithParamInterface<double> {};

TEST_P(AutoplayTest, TheBotShootsZombiesInTheHeadWithTheirSlowMotionAndNeverACorpse) {
    Options o = options("autoplay", 1, 60);
    o.autoplay = true;
    o.dt = GetParam();
    const Trace trace = play(o);

    int zombieShots = 0, headShots = 0, corpseShots = 0;
    uint64_t firstHeadShot = 0;
    for (const json* hit : trace.all("hit")) {
        if ((*hit)["by"] != "bullet" || (*hit)["what"] != "Zombie") continue;
        ++zombieShots;
        if ((*hit)["alive"] == false) ++corpseShots;
        if ((*hit)["zone"] == "head" && ++headShots == 1) firstHeadShot = frameOf(hit);
    }
    EXPECT_GT(zombieShots, 10);
    EXPECT_GT(headShots, zombieShots / 2);
    // a corpse lies on the road: the gun's cast passes over it
    EXPECT_EQ(corpseShots, 0);
    // the first zombie hit of a run slows time down
    ASSERT_GT(firstHeadShot, 0u);
    EXPECT_NE(trace.first(
                  "timescale", [](const json& l) { return l["value"] == 0.05; }, firstHeadShot),
              nullptr);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, AutoplayTest, ::testing::Values(1.0 / 30, 1.0 / 60, 1.0 / 144),
                         [](const auto& info) {
                             return std::to_string(int(std::lround(1 / info.param))) + "Hz";
                         });

}  // namespace
}  // namespace app::test
