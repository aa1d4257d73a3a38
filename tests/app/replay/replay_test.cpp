// The best run kept as a replay and played back through the headless runner, on the built-in scene.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/cli/program.h"
#include "app/replay/replay_file.h"
#include "app/replay/replay_recorder.h"
#include "tests/app/scenario_support.h"

namespace app::test {
namespace {

/// What a player sees of a run: the lines a replay must give again, frame for frame.
std::string seen(const Trace& t, uint64_t upToFrame) {
    // Relies on the trace being in frame order: the first line past the limit ends the scan, while
    // lines of the limit frame itself are still taken. The raw text is kept, so two runs match
    // only if every field of the chosen lines does, time stamps included.
    std::string out;
    for (std::size_t i = 0; i < t.lines.size(); ++i) {
        const json& l = t.lines[i];
        const std::string ev = l["ev"];
        if (l["f"].get<uint64_t>() > upToFrame) break;
        // Other events, such as setting and log lines, are left out, so a difference there does
        // not fail the comparison.
        if (ev == "state" || ev == "hit" || ev == "crash" || ev == "haptic" || ev == "screen" ||
            ev == "label" || ev == "message" || ev == "timescale")
            out += t.raw[i] + '\n';
    }
    return out;
}

// One way of stepping time: a name that becomes the test's suffix, and a function from frame
// number to that frame's length in seconds.
struct FrameTimeCase {
    const char* name;
    FrameTimes times;  // empty: the default 1/60 s
};

// Only the TEST_P test has a parameter. The TEST_F tests on this fixture must not call GetParam(),
// which aborts the program when no parameter is set.
class KeptReplay : public HeadlessGame, public ::testing::WithParamInterface<FrameTimeCase> {
protected:
    // The kept run lies beside the settings, so sessions that share a settings directory also
    // share their best run.
    std::filesystem::path bestRun(const Options& o) const {
        return std::filesystem::path(o.settingsDir) / kBestRunFileName;
    }
    /// Watches a replay headless: the exit status, with the error text in `errors`.
    int watch(const std::filesystem::path& replay, const std::string& name) {
        // Seed 1 is not the seed 3 the runs below are recorded with, so a replay can only match if
        // it brings its own seed. The zero length is dropped on the next line, leaving the replay
        // to decide how long it plays.
        Options o = options(name, 1, 0);
        o.seconds.reset();
        o.replayFile = replay.string();
        std::ostringstream err;
        const int status = runHeadless(o, err);
        errors = err.str();
        return status;
    }
    // Error text of the last watch() only; each call replaces it.
    std::string errors;
};

TEST_P(KeptReplay, ARecordRunInAutoplayIsKeptAndPlaysBackToTheSameEnd) {
    // long enough for the first run to end at every frame time (it lasts 97-128 s on this seed)
    Options o = options("original", 3, 140);
    // With no script the bot is the only player, so what is recorded is the bot's input.
    o.inputFile.clear();
    o.autoplay = true;
    std::ostringstream err;
    ASSERT_EQ(runHeadless(o, err, nullptr, nullptr, GetParam().times), 0) << err.str();
    const Trace original = Trace::read(o.traceFile);

    const std::filesystem::path file = bestRun(o);
    ASSERT_TRUE(std::filesystem::exists(file)) << "the first run of a fresh record is the best";
    EXPECT_NE(file.filename().string().find("best"), std::string::npos);
    Replay kept;
    std::string why;
    ASSERT_TRUE(loadReplay(file, kept, why)) << why;
    EXPECT_EQ(kept.seed, 3u);
    EXPECT_GT(kept.runEnd, kept.runStart);
    EXPECT_GT(kept.runStart, 0u) << "the run starts after the start screen";
    // Both files are read before the replay is watched, to be compared byte for byte at the end.
    const std::string settingsBefore = readText(std::filesystem::path(o.settingsDir) / "settings.json");
    const std::string replayBefore = readText(file);

    ASSERT_EQ(watch(file, "watched"), 0) << errors;
    const Trace watched = Trace::read(dir.path() / "watched.jsonl");
    // The comparison stops at the run's last frame because the two sessions part there: the
    // original goes on under the bot, the watched one returns to the start screen.
    EXPECT_EQ(seen(watched, kept.runEnd), seen(original, kept.runEnd))
        << "the replay shows what the run showed, up to its end";
    // The record is set in the same frame: the settings line of its play time.
    const auto recordAt = [&](const Trace& t) {
        // The search begins at the run's first frame, so a Time setting written earlier is not
        // taken for the record.
        return frameOf(t.first(
            "setting", [&](const json& l) { return l["key"] == "Time"; }, kept.runStart));
    };
    EXPECT_EQ(recordAt(watched), kept.runEnd);
    EXPECT_EQ(recordAt(original), kept.runEnd);
    EXPECT_EQ(watched.screens().back(), "start") << "watching ends back on the start screen";

    EXPECT_EQ(readText(std::filesystem::path(o.settingsDir) / "settings.json"), settingsBefore)
        << "watching never changes the record";
    EXPECT_EQ(readText(file), replayBefore);
}

INSTANTIATE_TEST_SUITE_P(
    FrameTimes, KeptReplay,
    ::testing::Values(
        FrameTimeCase{"at60", {}}, FrameTimeCase{"at30", [](uint64_t) { return 1.0 / 30; }},
        FrameTimeCase{"at144", [](uint64_t) { return 1.0 / 144; }},
        // a clock's frames: uneven, some as short as kept, a hitch now and then up to past the 1/3 s cap
        FrameTimeCase{"onTheClock",
                      [](uint64_t f) {
                          // The first match wins, so the rarer cases come first. This one hits
                          // frames 200, 597, 994 and so on, and its 0.5 s lies above the 1/3 s
                          // cap.
                          if (f % 397 == 200) return 0.5;
                          if (f % 131 == 7) return 0.1;
                          if (f % 211 == 3) return kShortestKeptFrame;  // a coarse clock, as a page steps it
                          // The remaining frames cycle through seven lengths from about 0.0107 s
                          // (f % 7 == 0) to 0.0227 s (f % 7 == 6), which average 1/60 s.
                          return 1.0 / 60 + 0.002 * double(f % 7) - 0.006;
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeptReplay, ACrashRunIsKeptAndItsReplayCrashesInTheSameFrame) {
    const Options o = options("crash", 3, 30, "0.5 press Start\n");
    const Trace original = play(o);
    const json* crash = original.first("crash");
    ASSERT_NE(crash, nullptr) << "seed 3 meets a blocker in the middle lane";
    ASSERT_EQ(watch(bestRun(o), "crash-watched"), 0) << errors;
    const Trace watched = Trace::read(dir.path() / "crash-watched.jsonl");
    ASSERT_NE(watched.first("crash"), nullptr);
    // Equal frame numbers, not merely a crash in both: a replay drifting by a single frame fails
    // here.
    EXPECT_EQ(frameOf(watched.first("crash")), frameOf(crash));
    EXPECT_EQ(*watched.first("haptic"), *original.first("haptic"));
}

TEST_F(KeptReplay, ASessionThatSetsNoRecordLeavesTheKeptRunAsItWas) {
    Options o = options("twice", 3, 30, "0.5 press Start\n");
    play(o);
    const std::string kept = readText(bestRun(o));
    ASSERT_FALSE(kept.empty());
    // The same start, the same crash: the same play time is no new record.
    o.traceFile = (dir.path() / "twice-again.jsonl").string();
    // The options still name the same settings directory, so this session starts with the first
    // one's record in place. Only the trace goes to a new file.
    play(o);
    EXPECT_EQ(readText(bestRun(o)), kept);
    // Left at once: a session that plays no run keeps nothing new either.
    o.seconds = 0.1;
    play(o);
    EXPECT_EQ(readText(bestRun(o)), kept);
}

TEST_F(KeptReplay, ASessionWithAFrameOfNoLengthKeepsNoReplayRatherThanAWrongOne) {
    // Its input could not be told to one of two frames at the same time.
    const Options o = options("still", 3, 30, "0.5 press Start\n");
    std::ostringstream err;
    // At 1/60 s a frame, the press at 0.5 s falls near frame 30, so the zero-length frame 40 comes
    // after Start has been pressed.
    ASSERT_EQ(runHeadless(o, err, nullptr, nullptr, [](uint64_t f) { return f == 40 ? 0.0 : 1.0 / 60; }), 0);
    // The run was really played to its crash, so the missing replay below is not just the result
    // of a session without a run.
    EXPECT_NE(Trace::read(o.traceFile).first("crash"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(bestRun(o)));
}

TEST_F(KeptReplay, AReplayThatCannotBePlayedIsRefusedWithItsReason) {
    const Options o = options("source", 3, 30, "0.5 press Start\n");
    play(o);
    const std::string good = readText(bestRun(o));
    ASSERT_FALSE(good.empty());
    // Returns a copy of the good replay with the first match replaced. If the text is not found,
    // the expectation fails and the copy stays unchanged.
    const auto with = [&](std::string_view from, std::string_view to) {
        std::string text = good;
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    const std::string stamp(replayBuildStamp());
    // The first frame-time line without its newline, so that replacing it leaves the line
    // structure intact.
    const auto dtLine =
        good.substr(good.find("#@dt "), good.find('\n', good.find("#@dt ")) - good.find("#@dt "));
    // Each case damages one thing and names a part of the message it must cause. The garbage text
    // is given its length of 10 because it holds zero bytes, at which a plain C string would end;
    // its literal is split so that the E is not read as part of the hex escape.
    struct Case {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        {"plain-timeline", "0.5 press Start\n", "is not a deadlane replay"},
        {"older-build", with("#@replay 1 " + stamp, "#@replay 1 0123456789abcdef"),
         "another build of the game"},
        {"later-format", with("#@replay 1 ", "#@replay 2 "), "format 2"},
        {"cut-short", with(dtLine, "#@dt 10 0.016666666666666666"), "ends before its run does"},
        {"bad-settings", with("#@settings {", "#@settings [{"), "a bad 'settings' line"},
        {"bad-input", good + "12 jump\n", "unknown verb"},
        {"garbage",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         "is not a deadlane replay"},
        {"empty", "", "is not a deadlane replay"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = dir.path() / (std::string(c.name) + ".replay");
        writeText(file, c.text);
        EXPECT_EQ(watch(file, c.name), 2);
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << "one line: " << errors;
        // The trace file must not even have been created, so the refusal has to come before any
        // output is opened.
        EXPECT_FALSE(std::filesystem::exists(dir.path() / (std::string(c.name) + ".jsonl")))
            << "nothing played";
    }
    // A trace written over the replay would destroy it.
    const std::string kept = bestRun(o).string();
    std::ostringstream out, err;
    // Both options name the same file, and the replay must still hold its old bytes after the
    // refusal.
    EXPECT_EQ(runProgram({"--headless", "--replay", kept, "--trace", kept}, out, err), 2);
    EXPECT_NE(err.str().find("is the replay"), std::string::npos) << err.str();
    EXPECT_EQ(readText(bestRun(o)), good);

    EXPECT_EQ(watch(dir.path() / "missing.replay", "missing"), 2);
    EXPECT_NE(errors.find("no such file"), std::string::npos) << errors;
    const std::filesystem::path fifo = dir.path() / "fifo.replay";
    // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang the
    // test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(watch(fifo, "fifo"), 2) << "a FIFO is refused at once, never waited on";
}

TEST_F(HeadlessGame, ACrashIsFeltAndTheSettingTurnsItOff) {
    const Trace felt = play(options("felt", 3, 20, "0.5 press Start\n"));
    const json* crash = felt.first("crash");
    ASSERT_NE(crash, nullptr);
    // Filtered by kind, since other events such as head shots and blasts give pulses too.
    const json* pulse = felt.first("haptic", [](const json& l) { return l["kind"] == "crash"; });
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(frameOf(pulse), frameOf(crash));
    EXPECT_EQ((*pulse)["strength"], 1.0);
    EXPECT_GT((*pulse)["seconds"].get<double>(), 0.0);

    Options off = options("off", 3, 20, "0.5 press Start\n");
    std::filesystem::create_directories(off.settingsDir);
    // The setting is on disk before the session starts, so it is in force from the first frame.
    writeText(std::filesystem::path(off.settingsDir) / "settings.json",
              R"({"version":1,"ints":{"Haptics":0}})");
    const Trace quiet = play(off);
    // The crash must still happen, otherwise the lack of a pulse would prove nothing.
    EXPECT_NE(quiet.first("crash"), nullptr);
    EXPECT_EQ(quiet.first("haptic"), nullptr) << "haptics turned off: nothing is felt";
}

TEST_F(HeadlessGame, AHeadShotAndABarrelsBlastAreFeltAsTheyHappen) {
    Options o = options("shots", 3, 30);
    o.autoplay = true;
    const Trace t = play(o);
    const json* head = t.first("haptic", [](const json& l) { return l["kind"] == "headshot"; });
    const json* blast = t.first("haptic", [](const json& l) { return l["kind"] == "blast"; });
    ASSERT_NE(head, nullptr);
    ASSERT_NE(blast, nullptr);
    EXPECT_LT((*head)["strength"], (*blast)["strength"]) << "a head shot is felt lighter than a blast";
    // each at the frame of the hit that is felt: a live zombie's head, a barrel caught
    EXPECT_NE(t.first("hit",
                      [&](const json& l) {
                          // Matching on the pulse's own frame ties it to its cause; an earlier or
                          // later head hit does not count.
                          return l["zone"] == "head" && l["alive"] == true && l["f"] == (*head)["f"];
                      }),
              nullptr);
    EXPECT_NE(t.first("hit", [&](const json& l) { return l["what"] == "Barrel" && l["f"] == (*blast)["f"]; }),
              nullptr);
}

}  // namespace
}  // namespace app::test
