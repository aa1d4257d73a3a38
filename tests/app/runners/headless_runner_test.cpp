#include "app/runners/headless_runner.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/platform/settings_store.h"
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
        lastFrame = std::max(lastFrame, l["f"].get<uint64_t>());
        if (l["ev"] == "state") states.push_back(l);
    }
    ASSERT_EQ(states.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(states[i]["t"], i + 1.0);
        EXPECT_EQ(states[i]["f"], 60 * (i + 1));
        EXPECT_GT(states[i]["objects"].get<int>(), 0);
    }
    EXPECT_EQ(lastFrame, 180u) << "3 s of 1/60 s frames";
}

TEST_F(HeadlessRun, TheSameSeedFrameTimeAndInputGiveTheSameTrace) {
    test::writeText(dir.path() / "in.txt",
                    "0.2 press Start\n0.5 press Message\n3 key down Left\n3.5 tilt 0.3\n4 key up Left\n");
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
    b.frames = 300;
    ASSERT_EQ(run(b), 0) << errors;

    const std::string first = trace("a.jsonl");
    // The training message is in the scene but not on screen at 0.5 s: said in the trace, the run goes on.
    EXPECT_NE(first.find("no on-screen control named 'Message'"), std::string::npos) << first;
    EXPECT_EQ(first, trace("b.jsonl"));
}

// The start screen is what a player sees of the record: it shows the backup's record whether settings.json
// is cut short, missing or under a second game's lock, and the file holds it again afterwards.
TEST_F(HeadlessRun, TheStartScreenShowsTheRecordOfTheBackupWhenTheSettingsFileIsLost) {
    const std::string record = R"({"version":1,"ints":{"FirstTime":1,"Time":500,"Zombie":40}})";
    for (const char* state : {"truncated", "missing", "locked"}) {
        SCOPED_TRACE(state);
        Options o = options(state);
        o.frames = 30;
        const std::filesystem::path settings = o.settingsDir;
        std::filesystem::create_directories(settings);
        if (std::string_view(state) == "truncated")
            test::writeText(settings / "settings.json", record.substr(0, 33));
        test::writeText(settings / "settings.json.bak", record);
        std::optional<engine::SettingsStore> other;
        if (std::string_view(state) == "locked") {
            test::writeText(settings / "settings.json", record);
            other.emplace(settings);
        }
        ASSERT_EQ(run(o), 0) << errors;
        const std::string shown = trace(std::string(state) + ".jsonl");
        EXPECT_NE(shown.find(R"("text":"Time: 500")"), std::string::npos) << shown.substr(0, 2000);
        other.reset();
        engine::SettingsStore after(settings);
        EXPECT_EQ(after.getInt("Time"), 500);
        EXPECT_EQ(after.getInt("Zombie"), 40);
    }
}

TEST_F(HeadlessRun, BenchSplitsTheSteadyFramesByPhaseAndWeighsThemAgainstPhysics) {
    Options o = options("bench");
    o.traceFile.clear();
    o.autoplay = true;
    o.bench = true;
    o.frames = 240;
    std::ostringstream err, report;
    ASSERT_EQ(runHeadless(o, err, &report), 0) << err.str();
    const std::string text = report.str();
    EXPECT_NE(text.find("frame split over 120 frames"), std::string::npos) << text;  // after the warm-up half
    for (const char* phase : {"physics", "updates", "routines", "frame start (input, bot)"})
        EXPECT_NE(text.find(phase), std::string::npos) << phase;
    EXPECT_NE(text.find("times its physics steps"), std::string::npos) << text;
}

}  // namespace
}  // namespace app
