#pragma once
// The deadlane command line.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace app {

/// the longest run, in frames, that --frames or --seconds may ask for (at 6,000 frames a second, five years)
inline constexpr uint64_t kMaxFrames = 1'000'000'000'000;

struct Options {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool listControls = false;

    uint64_t seed = 1;
    /// seconds of real time per frame in a headless run
    double dt = 1.0 / 60.0;
    /// --dt was given: a windowed run steps dt each frame too, whatever the clock says, so that a
    /// scripted run (a screenshot of a certain moment) plays as its headless twin does
    bool fixedDt = false;
    /// screen pixels
    int width = 1280;
    int height = 720;
    /// real seconds to run; none with frames unset runs until quit
    std::optional<double> seconds;
    std::optional<uint64_t> frames;

    /// empty: the platform's default directories
    std::string settingsDir;
    std::string dataDir;
    std::string inputFile;
    /// --replay: a kept run to watch (its own seed, screen, settings and frame times)
    std::string replayFile;
    std::string traceFile;
    engine::log::Level logLevel = engine::log::Level::Info;

    // For the windowed runner.
    bool fullscreen = false;
    bool vsync = true;
    bool autoplay = false;
    /// off: losing the window's focus does not pause (nor does it in a scripted or autoplayed run)
    bool pauseOnFocusLoss = true;
    /// print frame rate, allocations, memory (and draw calls, in a window) at the end of the run
    bool bench = false;
    std::string screenshotFile;
    /// --record: where a windowed run writes the player's input as a timeline
    std::string recordFile;
    /// real seconds into the run at which the screenshot is taken
    std::optional<double> screenshotAt;
};

/// Reads args (without the program name); a value goes after its option or after '=' (--seed 5, --seed=5).
/// False with a one-line reason on an unknown option, a missing value (an option in its place included: a
/// value that begins with -- is given after '='), a value that does not read as the option's kind, or
/// options that do not go together (a window's options with --headless among them).
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

/// The --help text.
std::string usageText();

}  // namespace app
