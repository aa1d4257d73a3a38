// The bot through the whole game, headless: what it shoots, read back from the trace.

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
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

namespace app::test {
namespace {

/// Zombies the bot's bullets kill, per second of a run under way: alike at every frame time, up to the
/// engine's longest frame, where the bot lays the line of fire for where the car and its zombie will be
/// when the shot flies and the gun takes its drags however far the car moved in the frame.
TEST_F(HeadlessGame, TheBotKillsZombiesAsFastAtEveryFrameTime) {
    struct Case {
        const char* name;
        double frame;
        /// the share of 60 frames a second's figure the bot reaches at least, and at most
        double least, most;
    };
    // the reference first; a long frame's aim and fire come a frame at a time, a little behind
    const Case cases[] = {{"60Hz", 1.0 / 60, 1, 1},
                          {"30Hz", 1.0 / 30, 0.85, 1.15},
                          {"144Hz", 1.0 / 144, 0.85, 1.15},
                          {"5Hz", 0.2, 0.7, 1.15},
                          {"3Hz", 1.0 / 3, 0.7, 1.15}};
    double reference = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options o = options(std::string("pace") + c.name, 1, 150);
        o.autoplay = true;
        o.dt = c.frame;
        const Trace trace = play(o);
        int kills = 0, driving = 0;
        for (const json* hit : trace.all("hit"))
            kills += (*hit)["by"] == "bullet" && (*hit)["what"] == "Zombie" && (*hit)["alive"] == true;
        for (const json* state : trace.all("state")) driving += (*state)["speed"].get<double>() > 0;
        ASSERT_GT(driving, 60);
        const double rate = double(kills) / driving;
        std::cout << c.name << ": " << kills << " zombies shot in " << driving << " s on the road\n";
        if (reference == 0) {
            reference = rate;
            ASSERT_GT(kills, 40);
            continue;
        }
        EXPECT_GE(rate, c.least * reference);
        EXPECT_LE(rate, c.most * reference);
    }
}

}  // namespace
}  // namespace app::test
