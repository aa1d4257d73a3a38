// Three minutes of autoplay, twice: the same seed, frame time and input give the same state line every game
// second, whether the two runs share a process or each has its own deadlane program. The run also matches
// the fingerprint checked in beside this file (determinism.golden), so that a change of behaviour nobody
// meant is caught; after a change that is meant, scripts/update-golden.sh writes the new one.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/scenario_support.h"

extern char** environ;

namespace app::test {
namespace {

constexpr double kSeconds = 180;
constexpr uint64_t kSeed = 7;

/// The state lines of a trace, as written, one a line.
std::string stateLines(const Trace& t) {
    return t.text("state");
}

std::string summary(const std::string& lines) {
    std::ostringstream out;
    out << std::count(lines.begin(), lines.end(), '\n') << " state lines, fingerprint " << std::hex
        << fingerprint(lines);
    return out.str();
}

/// The first line at which two texts differ, for the failure message.
std::string firstDifference(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool moreA = bool(std::getline(ia, la)), moreB = bool(std::getline(ib, lb));
        if (!moreA && !moreB) return "none";
        if (la != lb || moreA != moreB) return "line " + std::to_string(n) + ":\n  " + la + "\n  " + lb;
    }
}

/// The summary of the checked-in run, as its first line holds it; empty when there is none.
std::string goldenSummary() {
    std::ifstream in(DEADLANE_GOLDEN_FILE);
    std::string line;
    std::getline(in, line);
    return line;
}

class Determinism : public HeadlessGame {
protected:
    Options autoplay(const std::string& name) {
        Options o = options(name, kSeed, kSeconds);
        o.autoplay = true;
        return o;
    }
    /// Starts the deadlane program on the options' run; its process id.
    pid_t spawn(const Options& o) {
        std::vector<std::string> args{DEADLANE_PROGRAM,
                                      "--headless",
                                      "--autoplay",
                                      "--seed",
                                      std::to_string(o.seed),
                                      "--seconds",
                                      std::to_string(*o.seconds),
                                      "--trace",
                                      o.traceFile,
                                      "--settings-dir",
                                      o.settingsDir,
                                      "--data-dir",
                                      o.dataDir,
                                      "--log-level",
                                      "warning"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        EXPECT_EQ(posix_spawn(&pid, DEADLANE_PROGRAM, nullptr, nullptr, argv.data(), environ), 0);
        return pid;
    }
    static int exitStatus(pid_t pid) {
        int status = 0;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

TEST_F(Determinism, TwoRunsInOneProcessGiveTheSameStateLines) {
    const std::string first = stateLines(play(autoplay("first")));
    const std::string second = stateLines(play(autoplay("second")));
    ASSERT_GE(std::count(first.begin(), first.end(), '\n'), long(kSeconds) - 20) << "too few state lines";
    EXPECT_TRUE(first == second) << "first: " << summary(first) << "\nsecond: " << summary(second)
                                 << "\nfirst difference at " << firstDifference(first, second);

    const char* update = std::getenv("DEADLANE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(DEADLANE_GOLDEN_FILE) << summary(first) << "\n"
                                            << "(seed " << kSeed << ", " << kSeconds
                                            << " s of autoplay; written by scripts/update-golden.sh)\n";
        GTEST_SKIP() << "wrote " << DEADLANE_GOLDEN_FILE << ": " << summary(first);
    }
    EXPECT_EQ(summary(first), goldenSummary())
        << "the run no longer plays as the checked-in one: if the change of behaviour is meant, run "
           "scripts/update-golden.sh and commit " DEADLANE_GOLDEN_FILE;
}

// Shorter runs of other seeds, pinned as well: each seed builds another scene and plays another run, so
// together they show that every build (x86-64 GCC and clang, the browser's, arm64) plays the same game,
// which one seed alone may not (scripts/cross-check.sh plays these on the other processors).
TEST_F(Determinism, OtherSeedsPlayAsPinned) {
    constexpr double kShortSeconds = 60;
    std::ostringstream runs;
    for (uint64_t seed = 1; seed <= 5; ++seed) {
        Options o = options("seed-" + std::to_string(seed), seed, kShortSeconds);
        o.autoplay = true;
        runs << "seed " << seed << ", " << kShortSeconds << " s: " << summary(stateLines(play(o))) << "\n";
    }
    const char* update = std::getenv("DEADLANE_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::ofstream(DEADLANE_SEEDS_GOLDEN_FILE) << runs.str();
        GTEST_SKIP() << "wrote " << DEADLANE_SEEDS_GOLDEN_FILE;
    }
    std::ifstream in(DEADLANE_SEEDS_GOLDEN_FILE);
    const std::string pinned((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(runs.str(), pinned) << "if the change of behaviour is meant, run scripts/update-golden.sh";
}

TEST_F(Determinism, TwoProgramsAndThisProcessGiveTheSameStateLines) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "needs other processes, which the browser build lacks";
#endif
    const Options a = autoplay("program-a"), b = autoplay("program-b");
    const pid_t pa = spawn(a), pb = spawn(b);
    // while the two programs run, the same run here, in the test's own process
    const std::string here = stateLines(play(autoplay("here")));
    ASSERT_EQ(exitStatus(pa), 0);
    ASSERT_EQ(exitStatus(pb), 0);
    const std::string first = stateLines(Trace::read(a.traceFile));
    const std::string second = stateLines(Trace::read(b.traceFile));
    ASSERT_GE(std::count(first.begin(), first.end(), '\n'), long(kSeconds) - 20) << "too few state lines";
    EXPECT_TRUE(first == second) << "program a: " << summary(first) << "\nprogram b: " << summary(second)
                                 << "\nfirst difference at " << firstDifference(first, second);
    EXPECT_TRUE(first == here) << "program: " << summary(first) << "\nthis process: " << summary(here)
                               << "\nfirst difference at " << firstDifference(first, here);
}

}  // namespace
}  // namespace app::test
