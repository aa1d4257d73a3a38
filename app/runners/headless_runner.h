#pragma once
// The game with no window or sound: the built-in scene on the null backends, a fixed frame time, input
// from a timeline and a trace of what changes. The same seed, frame time and input give the same trace.

#include <cstdint>
#include <functional>
#include <ostream>

#include "app/cli/options.h"

namespace engine {
class System;
}

namespace app {

/// Runs until --seconds or --frames is reached, or until SIGINT/SIGTERM when neither is given. One-line
/// errors go to err; with --bench the summary goes to report (when given). A watch (for tests that look at
/// the game from inside while it runs) is added to the world after every other system. Returns the exit
/// status: 0, or 2 for an input or trace file that cannot be used.
int runHeadless(const Options& options, std::ostream& err, std::ostream* report = nullptr,
                engine::System* watch = nullptr);

/// Seconds of real time of the frame after `frame` frames, for a run whose frames are not all alike (a
/// hitch now and then).
using FrameTimes = std::function<double(uint64_t frame)>;
/// As above, each frame as long as frameTimes says (options.dt when it is empty).
int runHeadless(const Options& options, std::ostream& err, std::ostream* report, engine::System* watch,
                const FrameTimes& frameTimes);

}  // namespace app
