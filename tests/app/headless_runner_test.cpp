/*
 * Drives runHeadless with small option sets and judges the results by exit status, the JSON-lines
 * trace and the bench report. The fixture keeps all of a run's files in one temporary directory,
 * named after the run, so two runs in one test share only what a test hands to both. The
 * determinism test depends on this: it plays the same script twice and compares the traces as
 * whole strings.
 */
#include "app/headless_runner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "tests/app/app_test_support.h"

namespace app {
namespace {

using nlohmann::json;

class HeadlessRun : public ::testing::Test {
protected:
    /// A run of its own: fresh settings (a finished run stores its record) and data directories.
    Options options(const std::string& name) const {
        Options o;
        o.headless = true;
        o.settingsDir = (dir.path() / (name + "-settings")).string();
        o.dataDir = (dir.path() / (name + "-data")).string();
        o.traceFile = (dir.path() / (name + ".jsonl")).string();
        return o;
    }
    // Each call replaces errors, so an assertion that prints it shows the text of the latest run
    // only.
    int run(const Options& o) {
        std::ostringstream err;
        const int status = runHeadless(o, err);
        errors = err.str();
        return status;
    }
    std::string trace(const std::string& name) const { return test::readText(dir.path() / name); }

    test::TempDir dir;
    std::string errors;
};

TEST_F(HeadlessRun, WritesOneJsonObjectALineWithAStateLineEachGameSecond) {
    Options o = options("t");
    o.seconds = 3;
    ASSERT_EQ(run(o), 0) << errors;

    std::istringstream in(trace("t.jsonl"));
    std::vector<json> states;
    uint64_t lastFrame = 0;
    for (std::string line; std::getline(in, line);) {
        const json l = json::parse(line);  // throws on a line that is not JSON
        for (const char* key : {"t", "rt", "f", "ev"}) ASSERT_TRUE(l.contains(key)) << line;
        // Taken over lines of every kind, so the final check covers the last frame traced, not
        // just the state lines.
        lastFrame = std::max(lastFrame, l["f"].get<uint64_t>());
        if (l["ev"] == "state") states.push_back(l);
    }
    ASSERT_EQ(states.size(), 3u);
    // The default step of 1/60 s puts 60 frames in a game second: i = 1 expects t = 2.0 at frame
    // 120.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(states[i]["t"], i + 1.0);
        EXPECT_EQ(states[i]["f"], 60 * (i + 1));
        EXPECT_GT(states[i]["objects"].get<int>(), 0);
    }
    EXPECT_EQ(lastFrame, 180u) << "3 s of 1/60 s frames";
}

TEST_F(HeadlessRun, TheSameSeedFrameTimeAndInputGiveTheSameTrace) {
    // NoSuchButton is in the script on purpose: the run must still return 0 and note the miss in
    // its trace.
    test::writeText(
        dir.path() / "in.txt",
        "0.2 press Start\n0.5 press NoSuchButton\n3 key down Left\n3.5 tilt 0.3\n4 key up Left\n");
    Options a = options("a");
    a.inputFile = (dir.path() / "in.txt").string();
    a.seed = 42;
    a.seconds = 5;
    ASSERT_EQ(run(a), 0) << errors;

    // Leftovers of an earlier run in the same process must not leak into the next one.
    engine::random().range(0, 100);
    engine::input().setKey(engine::Key::W, true);
    Options b = options("b");
    b.inputFile = a.inputFile;
    b.seed = a.seed;
    // 300 frames of 1/60 s are the 5 s of the first run, so both ways of setting the length must
    // stop at the same frame.
    b.frames = 300;
    ASSERT_EQ(run(b), 0) << errors;

    const std::string first = trace("a.jsonl");
    EXPECT_NE(first.find("no on-screen control named 'NoSuchButton'"), std::string::npos) << first;
    EXPECT_EQ(first, trace("b.jsonl"));
}

TEST_F(HeadlessRun, BenchSplitsTheSteadyFramesByPhaseAndWeighsThemAgainstPhysics) {
    Options o = options("bench");
    o.traceFile.clear();
    o.autoplay = true;
    o.bench = true;
    o.frames = 240;
    std::ostringstream err, report;
    // Called directly because the fixture's run() passes no report stream.
    ASSERT_EQ(runHeadless(o, err, &report), 0) << err.str();
    const std::string text = report.str();
    EXPECT_NE(text.find("frame split over 120 frames"), std::string::npos) << text;  // after the warm-up half
    for (const char* phase : {"physics", "updates", "routines", "frame start (input, bot)"})
        EXPECT_NE(text.find(phase), std::string::npos) << phase;
    EXPECT_NE(text.find("times its physics steps"), std::string::npos) << text;
}

}  // namespace
}  // namespace app
