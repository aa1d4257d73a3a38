/*
 * Checks the command line in two layers: parseOptions on its own, then runProgram with both of its
 * output streams caught as text. The parsing tests are tables of argument lists, set against the
 * filled Options or a piece of the refusal's message. The program tests work in scratch
 * directories and look at the exit status, the messages and what is left on disk. Status 2 means
 * refused before the run, 1 that the trace could not be written, and 0 success. Several cases
 * depend on order: a refusal has to come before an output is created or an input changed, so the
 * files are looked at again after the call.
 */
#include "app/cli/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "app/cli/output_check.h"
#include "app/cli/program.h"
#ifdef DEADLANE_HAS_FRONTEND
#include "engine/backends/gl/font_atlas.h"
#endif
#include "tests/app/app_test_support.h"

namespace app {
namespace {

// An accepted command line with a predicate over the result, so that a row names just the fields
// it is about.
struct GoodCase {
    std::vector<std::string> args;
    std::function<bool(const Options&)> holds;
};

TEST(Options, ReadsEveryOptionIntoItsField) {
    // The first row has no arguments and so pins the defaults. There dt is 1/60 with fixedDt
    // false, while the row with --dt 1/60 gives the same dt with fixedDt true: the flag records
    // that a step was asked for, which the number alone cannot tell.
    const GoodCase cases[] = {
        {{},
         [](const Options& o) {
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
             // pauseOnFocusLoss and bench are not on this command line, so the row also pins what
             // they are when left out; the next row turns both round.
             return o.fullscreen && !o.vsync && o.autoplay && o.screenshotFile == "shot.png" &&
                    o.screenshotAt == 2.5 && o.pauseOnFocusLoss && !o.bench;
         }},
        {{"--no-pause-on-focus-loss", "--bench"},
         [](const Options& o) { return !o.pauseOnFocusLoss && o.bench; }},
        // A value after '=' reads as one after a space; the last of a repeated option counts.
        {{"--seed=5", "--dt=0.0001", "--trace=t.jsonl", "--seconds", "2"},
         [](const Options& o) { return o.seed == 5 && o.dt == 1e-4 && o.traceFile == "t.jsonl"; }},
        {{"--seed", "3", "--seed", "4"}, [](const Options& o) { return o.seed == 4; }},
        // A value that begins with -- is taken after '=' only.
        {{"--settings-dir=--autoplay", "--trace=--t"},
         [](const Options& o) {
             // The text after '=' is a directory name here, so autoplay must stay off even though
             // the text spells that option.
             return o.settingsDir == "--autoplay" && o.traceFile == "--t" && !o.autoplay;
         }},
        {{"-h"}, [](const Options& o) { return o.help; }},
        {{"--frames", "1000000000000"}, [](const Options& o) { return o.frames == kMaxFrames; }},
        {{"--screenshot", "s.png", "--at", "2", "--seconds", "2"},
         [](const Options& o) { return o.screenshotAt == 2.0; }},
        {{"--headless", "--replay", "best-run.replay", "--trace", "t.jsonl"},
         [](const Options& o) { return o.replayFile == "best-run.replay"; }},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so that a field set by one command line cannot satisfy the
        // predicate of the next.
        Options o;
        std::string error;
        // Stops the test at a refusal, since the predicate would otherwise judge options that were
        // not filled from this row.
        ASSERT_TRUE(parseOptions(c.args, o, error)) << error;
        EXPECT_TRUE(c.holds(o)) << ::testing::PrintToString(c.args);
    }
}

TEST(Options, RefusesBadCommandLinesWithTheReason) {
    // The second string is a piece of the expected message, not the whole. Some limits join two
    // options: 2e10 seconds at 0.01 a frame is 2e12 frames, more than the 1e12 allowed, and 120
    // frames of 0.02 end the run at 2.4 seconds, before a screenshot at 5. At the default step,
    // 1e19 seconds is 6e20 frames, too many for a 64-bit count, so the limit has to hold before
    // such a number is turned into an integer.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--jump"}, "unknown option '--jump'"},
        {{"headless"}, "unknown option 'headless'"},
        {{"--seed"}, "--seed needs a whole number"},
        {{"--seed", "-1"}, "--seed needs a whole number, not '-1'"},
        {{"--seed", "12x"}, "not '12x'"},
        {{"--dt", "0"}, "--dt needs a number of seconds from 0.0001"},
        {{"--dt", "4.9e-324"}, "--dt needs a number of seconds from 0.0001"},
        {{"--dt=0.00009"}, "--dt needs"},
        {{"--seed="}, "--seed needs a whole number"},
        {{"--input=", "--headless"}, "--input needs a file"},  // not --headless as its file
        {{"--seed=5x"}, "--seed needs a whole number, not '5x'"},
        {{"--seed", "\x1b[2J\x01"}, "not '\\u001b[2J\\u0001'"},  // escaped, never raw to the terminal
        {{"--seed", std::string(5000, '7')}, "...'"},            // cut short
        {{"--seconds", "1e19"}, "--seconds 1e+19 is more than 1000000000000 frames"},
        {{"--seconds", "2e10", "--dt", "0.01"}, "is more than 1000000000000 frames"},
        {{"--frames", "1000000000001"}, "--frames needs a whole number of frames"},
        {{"--at", "1"}, "--at needs --screenshot"},
        {{"--headless", "--screenshot", "s.png"}, "--screenshot needs a window"},
        {{"--screenshot", "s.png", "--at", "5", "--seconds", "2"},
         "--at 5 is past the end of the run, 2 seconds in"},
        {{"--screenshot", "s.png", "--at", "5", "--frames", "120", "--dt", "0.02"},
         "--at 5 is past the end of the run, 2.4 seconds in"},
        {{"--", "--headless"}, "unknown option '--'"},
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
        // An option where a value belongs is a forgotten value, never the value.
        {{"--settings-dir", "--autoplay"}, "--settings-dir needs a directory, not the option '--autoplay'"},
        {{"--trace", "--autoplay"}, "--trace needs a file, not the option '--autoplay'"},
        {{"--seed", "--", "5"}, "--seed needs a whole number, not the option '--'"},
        {{"--trace", "-h"}, "--trace needs a file, not the option '-h'"},
        {{"--input", "--headless", "--frames", "1"}, "goes after '=': --input=--..."},
        // Window options that a headless run would drop without a word.
        {{"--headless", "--record", "r.txt"}, "--record needs a window, and --headless opens none"},
        {{"--fullscreen", "--headless"}, "--fullscreen needs a window"},
        {{"--replay"}, "--replay needs a file"},
        {{"--replay", "best.replay", "--autoplay"}, "--replay plays a kept run's own input"},
        {{"--replay", "best.replay", "--input", "in.txt"}, "--replay plays a kept run's own input"},
        {{"--record", "r.txt", "--replay", "best.replay"}, "--replay plays a kept run's own input"},
    };
    for (const auto& [args, reason] : cases) {
        Options o;
        // Neither the default seed, 1, nor a number that a row passes, so the last check notices a
        // seed that was overwritten and also one put back to its default.
        o.seed = 77;
        std::string error;
        EXPECT_FALSE(parseOptions(args, o, error)) << ::testing::PrintToString(args);
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        EXPECT_EQ(o.seed, 77u) << "a refused command line leaves the options alone";
    }
}

// What one call of the program leaves behind. The two streams are kept apart so that a test can
// tell which of them a message went to.
struct ProgramRun {
    int status;
    std::string out, err;
};

// Runs the program inside the test's own process, so it sees the working folder the test has set,
// which is what makes InFolder work.
ProgramRun run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int status = runProgram(args, out, err);
    return {status, out.str(), err.str()};
}

/// Runs a test in a folder of its own as the working folder, to see what lands there.
class InFolder {
public:
    // The old folder is read in the initializer, which runs before the body changes it; read
    // afterwards, it would be the new one.
    explicit InFolder(const std::filesystem::path& folder) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    // Also runs when a failed ASSERT leaves the test early, so later tests do not start in a
    // deleted folder.
    ~InFolder() { std::filesystem::current_path(before_); }
    // A copy would go back to the old folder a second time, at the end of its own life, and could
    // pull the process out of a folder entered since.
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    std::filesystem::path before_;
};

TEST(Program, BadCommandLinesAndUnusableFilesExitWithStatusTwoAndOneLine) {
    // The first folder holds the files the rows name; the second is the working folder, where a
    // file given by a bare name would land, and has to stay empty.
    test::TempDir dir, working;
    // Declared after the scratch directories, so it is destroyed before them and the process has
    // left the folder by the time that is removed.
    const InFolder in(working.path());
    const std::string missing = (dir.path() / "missing.txt").string();
    test::writeText(dir.path() / "bad.txt", "0 press Start\n1 jump\n");
    // The rows mix bad arguments with files that cannot serve: a missing one, a directory, one
    // with a bad line, outputs in folders that do not exist. /dev/zero has no end, so a program
    // that read its input whole before judging it would not come back. In the last two rows
    // --autoplay, wrongly taken as a value, would leave something of that name in the working
    // folder.
    const std::vector<std::string> cases[] = {
        {"--bogus"},
        {"--headless", "--seed"},
        {"--headless", "--frames", "1", "--input", missing},
        {"--headless", "--frames", "1", "--input", dir.path().string()},
        {"--headless", "--frames", "1", "--input", (dir.path() / "bad.txt").string()},
        {"--headless", "--frames", "1", "--trace", (dir.path() / "no" / "such" / "t.jsonl").string()},
        {"--headless", "--frames", "1", "--input", "/dev/zero"},
        {"--frames", "1", "--screenshot", (dir.path() / "no" / "shot.png").string()},
        {"--headless", "--frames", "1", "--settings-dir", "--autoplay"},
        {"--headless", "--frames", "1", "--trace", "--autoplay"},
    };
    for (const auto& args : cases) {
        const ProgramRun r = run(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_TRUE(r.out.empty());
        ASSERT_FALSE(r.err.empty());
        // rfind with position 0 can match at the very start only, so this asks whether the message
        // begins with the program's name.
        EXPECT_EQ(r.err.rfind("deadlane: ", 0), 0u) << r.err;
        // The first line break has to be the last character: this fails for a second line and also
        // for a message without a line end.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    }
    // Index 4 is the row with bad.txt; a row added before it moves the index.
    EXPECT_NE(run(cases[4]).err.find("bad.txt:2: unknown verb 'jump'"), std::string::npos);
    // Two rows put an output below this folder; a refusal must not create it on the way.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "no")) << "nothing runs";
    EXPECT_TRUE(std::filesystem::is_empty(working.path())) << "nothing is written to the working folder";
}

TEST(Program, ATraceWhoseWritesFailExitsWithStatusOne) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs /dev/full, which the browser's file system lacks";
#endif
    test::TempDir dir;
    // /dev/full can be opened but refuses what is written to it, so the failure comes up once the
    // run is under way. That is why the status is 1 here and not the 2 of an output that cannot be
    // opened.
    const ProgramRun r = run({"--headless", "--frames", "30", "--trace", "/dev/full", "--settings-dir",
                              dir.path().string(), "--data-dir", dir.path().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("writing trace file '/dev/full' failed"), std::string::npos) << r.err;
}

TEST(Program, FileNamesInMessagesArePrintedEscaped) {
    test::TempDir dir;
    // The name holds a raw escape byte, which would recolour a terminal if printed as it is. This
    // folder is not created, so the paths inside it fail for want of a folder, while the file
    // written next to it exists and fails by its content.
    const std::filesystem::path odd = dir.path() / "odd\x1b[31m";
    test::writeText(dir.path() / "bad\x1b[31m.txt", "1 jump\n");
    const std::string dirs[] = {"--settings-dir", dir.path().string(), "--data-dir", dir.path().string()};
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--headless", "--frames", "1", "--trace", (odd / "t.jsonl").string()}, "odd\\u001b[31m/t.jsonl'"},
        {{"--headless", "--frames", "1", "--input", (odd / "in.txt").string()}, "odd\\u001b[31m/in.txt'"},
        {{"--headless", "--frames", "1", "--input", (dir.path() / "bad\x1b[31m.txt").string()},
         "bad\\u001b[31m.txt:1: unknown verb"},
        {{"--frames", "1", "--screenshot", (odd / "s.png").string()}, "no folder '"},
    };
    // Copies the row, because the directory arguments are added to it.
    for (auto [args, shown] : cases) {
        args.insert(args.end(), std::begin(dirs), std::end(dirs));
        const ProgramRun r = run(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find(shown), std::string::npos) << r.err;
        // Finding the escaped name does not rule out a raw copy elsewhere in the message, so the
        // byte itself is searched for as well.
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "raw: " << ::testing::PrintToString(r.err);
    }
}

TEST(Program, AnOutputNamingOneOfTheProgramsInputsIsRefusedAndTheInputKept) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs hard links, which the browser's file system lacks";
#endif
    test::TempDir dir;
    const std::filesystem::path settings = dir.path() / "settings";
    std::filesystem::create_directories(settings);
    // Known contents for the settings file and its backup, compared after each refused run to see
    // that neither was emptied or rewritten.
    const std::string record = R"({"version":1,"ints":{"Time":500,"Zombie":40}})";
    test::writeText(settings / "settings.json", record);
    test::writeText(settings / "settings.json.bak", record);
    // A hard link is a second name for the same file, with nothing in its path to show it, so
    // comparing path names is not enough to refuse it.
    std::filesystem::create_hard_link(settings / "settings.json", dir.path() / "linked.jsonl");
    // JSON cut off in the middle of a key; the refused runs must leave even this copy as it is,
    // byte for byte.
    const std::string damaged = "{\"version\":1,\"in";
    test::writeText(settings / "settings.json.bad", damaged);
    std::filesystem::create_hard_link(settings / "settings.json.bad", dir.path() / "linked-bad.jsonl");
    // The target does not exist yet: opening the link for writing would create
    // settings.json.bad.5. The check therefore has to follow a link that leads nowhere so far.
    std::filesystem::create_symlink(settings / "settings.json.bad.5", dir.path() / "planted.jsonl");
    // Two outputs are given this one name in the rows below. The file is not created here, so if
    // it exists after a run, that run opened an output before refusing.
    const std::string shared = (dir.path() / "shared.out").string();
    const std::string input = (dir.path() / "in.txt").string();
    test::writeText(input, "0.2 press Start\n");
    const std::string settingsArgs[] = {"--settings-dir", settings.string(), "--data-dir",
                                        dir.path().string()};
    // The rows reach the protected files by plain path, through '..', by hard link and by symbolic
    // link. Where a reason ends in ';' the mark closes the file name: without it, the text for
    // settings.json.bad would also be found in a message about settings.json.bad.3.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--headless", "--frames", "1", "--input", input, "--trace", input}, "is the input file"},
        {{"--headless", "--frames", "1", "--trace", (settings / "settings.json").string()},
         "is the settings file"},
        {{"--headless", "--frames", "1", "--trace",
          (settings / ".." / "settings" / "settings.json.bak").string()},
         "is the settings file settings.json.bak"},
        {{"--headless", "--frames", "1", "--trace", (dir.path() / "linked.jsonl").string()},
         "is the settings file"},
        {{"--frames", "1", "--screenshot", (settings / "settings.json").string()}, "is the settings file"},
        // Every copy the store keeps, present or yet to come, and its lock.
        {{"--headless", "--frames", "1", "--trace", (settings / "settings.json.bad").string()},
         "is the settings file settings.json.bad;"},
        {{"--headless", "--frames", "1", "--trace", (settings / "settings.json.bad.3").string()},
         "is the settings file settings.json.bad.3;"},
        {{"--frames", "1", "--record", (settings / "settings.json.lock").string()},
         "is the settings file settings.json.lock;"},
        {{"--headless", "--frames", "1", "--trace", (dir.path() / "linked-bad.jsonl").string()},
         "is the settings file settings.json.bad;"},
        {{"--headless", "--frames", "1", "--trace", (dir.path() / "planted.jsonl").string()},
         "is the settings file settings.json.bad.5;"},
        // The files the run itself writes, and the outputs one another.
        {{"--headless", "--frames", "1", "--trace", (dir.path() / "analytics.jsonl").string()},
         "is the analytics log"},
        {{"--frames", "1", "--trace", (dir.path() / "deadlane.log").string()}, "is the log file"},
        {{"--frames", "1", "--trace", shared, "--record", shared}, "--trace and --record name the same file"},
        {{"--frames", "1", "--record", shared, "--screenshot", (dir.path() / "." / "shared.out").string()},
         "--record and --screenshot name the same file"},
    };
    // The files are set up once for the whole table, so a row that damages one can make the rows
    // after it fail too; look at the first failure first.
    for (auto [args, reason] : cases) {
        args.insert(args.end(), std::begin(settingsArgs), std::end(settingsArgs));
        const ProgramRun r = run(args);
        EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        EXPECT_EQ(test::readText(settings / "settings.json"), record);
        EXPECT_EQ(test::readText(settings / "settings.json.bak"), record);
        EXPECT_EQ(test::readText(input), "0.2 press Start\n");
        EXPECT_EQ(test::readText(settings / "settings.json.bad"), damaged);
        // The dangling link's target and the shared output must still be missing, which shows that
        // the refusal came before an output was opened.
        EXPECT_FALSE(std::filesystem::exists(settings / "settings.json.bad.5"));
        EXPECT_FALSE(std::filesystem::exists(shared));
    }
    // A name that only begins like the store's is the player's to use.
    std::vector<std::string> beside = {"--headless", "--frames", "1", "--trace",
                                       (settings / "settings.jsonl").string()};
    beside.insert(beside.end(), std::begin(settingsArgs), std::end(settingsArgs));
    // The directories are the same as for the refused rows, so success here shows that
    // settings.jsonl is not taken for settings.json because of its first letters.
    EXPECT_EQ(run(beside).status, 0);
    EXPECT_TRUE(std::filesystem::exists(settings / "settings.jsonl"));
#ifdef DEADLANE_HAS_FRONTEND
    // A system file the window reads: asked of the check alone, which writes nothing whatever it says.
    Options o;
    // Filled in by hand and not parsed, so all the other fields keep their defaults and the trace
    // is the one output to judge.
    o.traceFile = engine::gl::FontAtlas::defaultRegularPath();
    std::string error;
    EXPECT_FALSE(checkOutputs(o, error));
    EXPECT_NE(error.find("is a font the window reads"), std::string::npos) << error;
#endif
}

TEST(Program, ATimelineNamingAControlTheSceneLacksIsRefusedBeforeTheRun) {
    test::TempDir dir;
    const std::string trace = (dir.path() / "t.jsonl").string();
    const std::pair<const char*, const char*> cases[] = {
        {"0.2 press Start\n0.4 press Strat\n", "in.txt:2: the scene has no on-screen control named 'Strat'"},
        {"1 hold Flame\n2 release Flame\n3 hold Flam\n", "in.txt:3: the scene has no on-screen control"},
        {"\xEF\xBB\xBF"
         "1 slider Sensitivty 0.5\n",
         "in.txt:1: the scene has no slider named 'Sensitivty'"},
    };
    for (auto [text, reason] : cases) {
        test::writeText(dir.path() / "in.txt", text);
        // The misspelt entries are due at 0.4, 3 and 1 seconds, all within the 10 seconds asked
        // for. A program that looked a name up only when its time came would have started the
        // trace by then, and the check that the file is missing would fail.
        const ProgramRun r =
            run({"--headless", "--seconds", "10", "--input", (dir.path() / "in.txt").string(), "--trace",
                 trace, "--settings-dir", dir.path().string(), "--data-dir", dir.path().string()});
        EXPECT_EQ(r.status, 2) << text;
        EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(trace)) << "nothing runs";
    }
    // Every real name, a leading byte order mark and a slider value all load.
    test::writeText(dir.path() / "in.txt",
                    "\xEF\xBB\xBF"
                    "0.2 press Start\n0.3 slider Sensitivity 0.5\n0.4 hold Flame\n"
                    "0.5 release Flame\n");
    // 40 frames of the default 1/60 second make about 0.67 seconds, which is past the last entry
    // at 0.5, so the run does not end before the timeline does.
    const ProgramRun r = run({"--headless", "--frames", "40", "--input", (dir.path() / "in.txt").string(),
                              "--settings-dir", dir.path().string(), "--data-dir", dir.path().string()});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Program, HelpAndVersionGoToStdout) {
    const ProgramRun help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // Most entries include the placeholder for the value, such as the N of --seed N, so the help
    // has to show that a value is needed and not just the option's name.
    for (const char* option : {"--headless",
                               "--seed N",
                               "--dt S",
                               "--width W",
                               "--height H",
                               "--seconds S",
                               "--frames N",
                               "--settings-dir DIR",
                               "--data-dir DIR",
                               "--input FILE",
                               "--trace FILE",
                               "--list-controls",
                               "--log-level LEVEL",
                               "--fullscreen",
                               "--no-vsync",
                               "--autoplay",
                               "--no-pause-on-focus-loss",
                               "--bench",
                               "--screenshot FILE",
                               "--at T",
                               "--version",
                               "--help"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // Help that was asked for is the program's result and not a complaint, so the error stream
    // stays empty.
    EXPECT_TRUE(help.err.empty());

    const ProgramRun version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    // Compares the whole output, so extra text or a missing line end fails as well as a wrong
    // version.
    EXPECT_EQ(version.out, std::string("deadlane ") + DEADLANE_VERSION + "\n");
}

}  // namespace
}  // namespace app
