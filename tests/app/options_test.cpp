/*
 * Checks the command line at two levels. parseOptions is fed tables of argument lists and must
 * either fill an Options or refuse with a reason, leaving the caller's values as they were.
 * runProgram is then called with whole command lines, its two output streams caught as strings, to
 * see which exit status and which stream a user gets. Files for the program tests live in a
 * temporary directory.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/program.h"
#include "tests/app/app_test_support.h"

namespace app {
namespace {

// A predicate rather than an expected Options lets a case test only the fields it is about,
// including those that must stay unset.
struct GoodCase {
    std::vector<std::string> args;
    std::function<bool(const Options&)> holds;
};

TEST(Options, ReadsEveryOptionIntoItsField) {
    const GoodCase cases[] = {
        {{},
         [](const Options& o) {
             // With no arguments dt already has a value but fixedDt is false. Giving --dt sets
             // fixedDt even when the value equals the default, as the 1/60 case below shows.
             return !o.headless && o.seed == 1 && o.dt == 1.0 / 60.0 && !o.fixedDt && o.width == 1280 &&
                    o.height == 720 && !o.seconds && !o.frames && o.vsync &&
                    o.logLevel == engine::log::Level::Info;
         }},
        {{"--headless", "--seed", "18446744073709551615"},
         [](const Options& o) { return o.headless && o.seed == UINT64_MAX; }},
        {{"--dt", "0.02", "--width", "800", "--height", "600"},
         [](const Options& o) { return o.dt == 0.02 && o.fixedDt && o.width == 800 && o.height == 600; }},
        {{"--dt", "1/60"}, [](const Options& o) { return o.dt == 1.0 / 60.0 && o.fixedDt; }},
        {{"--dt", "1/144", "--record", "run.txt"},
         [](const Options& o) { return o.dt == 1.0 / 144.0 && o.recordFile == "run.txt"; }},
        {{"--seconds", "5"}, [](const Options& o) { return o.seconds == 5.0 && !o.frames; }},
        {{"--seconds", "0"}, [](const Options& o) { return o.seconds == 0.0; }},
        {{"--frames", "300"}, [](const Options& o) { return o.frames == 300u && !o.seconds; }},
        {{"--settings-dir", "/tmp/s", "--data-dir", "/tmp/d", "--input", "in.txt", "--trace", "t.jsonl"},
         [](const Options& o) {
             return o.settingsDir == "/tmp/s" && o.dataDir == "/tmp/d" && o.inputFile == "in.txt" &&
                    o.traceFile == "t.jsonl";
         }},
        {{"--list-controls"}, [](const Options& o) { return o.listControls; }},
        {{"--help"}, [](const Options& o) { return o.help; }},
        {{"--version"}, [](const Options& o) { return o.version; }},
        {{"--log-level", "warning"},
         [](const Options& o) { return o.logLevel == engine::log::Level::Warning; }},
        {{"--fullscreen", "--no-vsync", "--autoplay", "--screenshot", "shot.png", "--at", "2.5"},
         [](const Options& o) {
             // The last two fields are not named in the arguments, so they must keep their
             // defaults; the next case flips both.
             return o.fullscreen && !o.vsync && o.autoplay && o.screenshotFile == "shot.png" &&
                    o.screenshotAt == 2.5 && o.pauseOnFocusLoss && !o.bench;
         }},
        {{"--no-pause-on-focus-loss", "--bench"},
         [](const Options& o) { return !o.pauseOnFocusLoss && o.bench; }},
    };
    for (const auto& c : cases) {
        // A new Options for each case keeps a value set by one from satisfying the next.
        Options o;
        std::string error;
        ASSERT_TRUE(parseOptions(c.args, o, error)) << error;
        EXPECT_TRUE(c.holds(o)) << ::testing::PrintToString(c.args);
    }
}

TEST(Options, RefusesBadCommandLinesWithTheReason) {
    // The second string is a fragment looked for in the error, so a short one such as "--dt needs"
    // pins the option but not the full wording. A step has an upper limit as well as a lower one:
    // 0.02 is accepted above, while 0.5 is refused here, also when written as 1/2.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--jump"}, "unknown option '--jump'"},
        {{"headless"}, "unknown option 'headless'"},
        {{"--seed"}, "--seed needs a whole number"},
        {{"--seed", "-1"}, "--seed needs a whole number, not '-1'"},
        {{"--seed", "12x"}, "not '12x'"},
        {{"--dt", "0"}, "--dt needs a positive number"},
        {{"--dt", "nan"}, "--dt needs"},
        {{"--dt", "inf"}, "--dt needs"},
        {{"--dt", "0.5"}, "--dt needs"},
        {{"--dt", "1/0"}, "--dt needs"},
        {{"--dt", "1/2"}, "--dt needs"},
        {{"--dt", "/60"}, "--dt needs"},
        {{"--dt", "1/60/2"}, "--dt needs"},
        {{"--record"}, "--record needs a file"},
        {{"--width", "0"}, "--width needs"},
        {{"--height", "99999"}, "--height needs"},
        {{"--seconds", "-2"}, "--seconds needs"},
        {{"--frames", "1.5"}, "--frames needs"},
        {{"--seconds", "1", "--frames", "2"}, "cannot be used together"},
        {{"--input"}, "--input needs a file"},
        {{"--trace", ""}, "--trace needs a file"},
        {{"--log-level", "loud"}, "--log-level needs debug, info, warning or error"},
        {{"--at", "soon"}, "--at needs"},
    };
    for (const auto& [args, reason] : cases) {
        Options o;
        // 77 differs from the default seed of 1, so both a reset to defaults and a half-read value
        // show up: "12x" must not leave 12 behind.
        o.seed = 77;
        std::string error;
        EXPECT_FALSE(parseOptions(args, o, error)) << ::testing::PrintToString(args);
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_EQ(o.seed, 77u) << "a refused command line leaves the options alone";
    }
}

struct ProgramRun {
    int status;
    std::string out, err;
};

// The streams are passed in, so the output is caught without redirecting the process's own stdout
// and stderr.
ProgramRun run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runProgram(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(Program, BadCommandLinesAndUnusableFilesExitWithStatusTwoAndOneLine) {
    test::TempDir dir;
    const std::string missing = (dir.path() / "missing.txt").string();
    test::writeText(dir.path() / "bad.txt", "0 press Start\n1 jump\n");
    // Order matters: the check after the loop picks the bad.txt case by its index, 4.
    const std::vector<std::string> cases[] = {
        {"--bogus"},
        {"--headless", "--seed"},
        {"--headless", "--frames", "1", "--input", missing},
        {"--headless", "--frames", "1", "--input", dir.path().string()},
        {"--headless", "--frames", "1", "--input", (dir.path() / "bad.txt").string()},
        {"--headless", "--frames", "1", "--trace", (dir.path() / "no" / "such" / "t.jsonl").string()},
    };
    for (const auto& args : cases) {
        const ProgramRun r = run(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_TRUE(r.out.empty());
        // Must come before the newline check: on an empty string find gives npos and size() - 1
        // wraps round to the same value, so that check would pass.
        ASSERT_FALSE(r.err.empty());
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        EXPECT_EQ(r.err.rfind("deadlane: ", 0), 0u) << r.err;
        // The first newline must also be the last character, which rules out a second line and a
        // missing line end.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    EXPECT_NE(run(cases[4]).err.find("bad.txt:2: unknown verb 'jump'"), std::string::npos);
    // The trace path's missing parent directories must not be created on the way to the error.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no")) << "nothing runs";
}

TEST(Program, HelpAndVersionGoToStdout) {
    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    EXPECT_TRUE(help.err.empty());

    const ProgramRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // Compared as a whole, so any extra text around the version fails.
    EXPECT_EQ(version.out, std::string("deadlane ") + DEADLANE_VERSION + "\n");
}

}  // namespace
}  // namespace app
