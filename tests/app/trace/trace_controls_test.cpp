// The trace's "controls" lines: what a finger can press, where and how large, so that a driver outside the
// program (the browser test) can tap the built-in scene's controls as a player does.
#include <gtest/gtest.h>

#include "tests/app/scenario_support.h"

namespace app::test {
namespace {

using TraceControls = HeadlessGame;

TEST_F(TraceControls, ListEachScreensControlsAndATouchAtTheTracedPointPressesThem) {
    Options o = options("controls", 1, 6);
    Trace first = play(o);
    const json* start = first.first("controls");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ((*start)["screen"], json::array({1280, 720}));
    ASSERT_TRUE((*start)["at"].contains("Start")) << start->dump();
    EXPECT_FALSE((*start)["at"].contains("Shoot")) << "the game screen's controls are hidden";
    // each with its touch area's size: Start as drawn, the slider grown to a thumb's 44 pixels high
    EXPECT_EQ((*start)["touch"]["Start"], json::array({340, 100})) << start->dump();
    EXPECT_EQ((*start)["touch"]["Sensitivity"], json::array({228, 44})) << start->dump();
    EXPECT_EQ(first.all("controls").size(), 1u) << "no change, no further line";

    // A finger down and up at the traced centre of Start, in separate frames, starts a run.
    const int x = (*start)["at"]["Start"][0], y = (*start)["at"]["Start"][1];
    const std::string tap = "0.5 touch 0 began " + std::to_string(x) + " " + std::to_string(y) +
                            "\n0.6 touch 0 ended " + std::to_string(x) + " " + std::to_string(y) + "\n";
    Trace tapped = play(options("tapped", 1, 8, tap));
    EXPECT_EQ(tapped.screens(), (std::vector<std::string>{"start", "game"}));
    const json* inRun = tapped.first("controls", [](const json& l) { return l["at"].contains("Shoot"); });
    ASSERT_NE(inRun, nullptr) << tapped.text("controls");
    EXPECT_FALSE((*inRun)["at"].contains("Start"));
}

}  // namespace
}  // namespace app::test
