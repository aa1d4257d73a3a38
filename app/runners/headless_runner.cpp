/*
 * Plays a game from start to end with no window and turns the outcome into an exit status. Input,
 * replay and trace files are opened first, so a bad one ends the call before process-wide state is
 * touched. Then the state is reset, services, scene and systems are set up, and the loop steps the
 * world until finished says so. Teardown runs in a fixed order: quit, systems, trace writer, trace
 * file. A replay, when given, takes the place of the options' seed, screen, settings, input and
 * frame lengths.
 */
#include "app/runners/headless_runner.h"

#include <algorithm>
#include <csignal>
#include <optional>

#include "app/autoplay/autoplay.h"
#include "app/bench/bench_report.h"
#include "app/cli/controls_list.h"
#include "app/cli/output_file.h"
#include "app/replay/best_run.h"
#include "app/replay/replay_player.h"
#include "app/replay/replay_recorder.h"
#include "app/runners/game_session.h"
#include "app/runners/run_quit.h"
#include "app/runners/run_systems.h"
#include "app/script/timeline_feeder.h"
#include "app/services/game_hooks.h"
#include "app/services/platform_services.h"
#include "app/trace/trace_watcher.h"
#include "app/trace/trace_writer.h"
#include "content/scene.h"
#include "engine/backends/null/null_output.h"
#include "engine/input/input.h"
#include "engine/object/world.h"
#include "engine/platform/settings_flush.h"
#include "engine/ui/ui_events.h"

namespace app {
namespace {

// Real time is a sum of frame times: --seconds 5 must not run a frame past 4.9999999.
constexpr double kTimeEpsilon = 1e-9;  /// seconds

/// frames that settle the game before allocations are counted, in a run of no set length
constexpr uint64_t kEndlessWarmupFrames = 300;

// The type the language lets a signal handler write; the handler does nothing more, and the loop
// looks at the flag between frames.
volatile std::sig_atomic_t g_stopRequested = 0;

void requestStop(int) {
    g_stopRequested = 1;
}

/// Lets an endless run end cleanly (quit hooks run, trace and analytics written) on Ctrl-C or a kill.
class StopSignals {
public:
    // The flag is cleared before the handlers go in, so a stop left over from an earlier run in
    // this process does not end this one at once.
    StopSignals() {
        g_stopRequested = 0;
        previousInt_ = std::signal(SIGINT, requestStop);
        previousTerm_ = std::signal(SIGTERM, requestStop);
    }
    // Gives back the handlers that were there before, so a host such as a test program gets its
    // own behaviour again.
    ~StopSignals() {
        std::signal(SIGINT, previousInt_);
        std::signal(SIGTERM, previousTerm_);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void (*previousInt_)(int) = SIG_DFL;
    void (*previousTerm_)(int) = SIG_DFL;
};

// Tries the reasons to stop in order: a signal, then the replay's own end if no limit was given,
// then the frame limit, then the time limit. With a limit set, a replay stops at that limit
// instead of its own end.
bool finished(const Options& o, const engine::World& world, const std::optional<ReplayPlayer>& player) {
    if (g_stopRequested) return true;
    if (player && !o.frames && !o.seconds) return player->over();
    if (o.frames) return world.time().frameCount() >= *o.frames;
    if (o.seconds) return world.time().realTime() + kTimeEpsilon >= *o.seconds;
    return false;
}

}  // namespace

// Passes an empty FrameTimes, which makes each frame options.dt long unless a replay sets the
// lengths.
int runHeadless(const Options& options, std::ostream& err, std::ostream* report, engine::System* watch) {
    return runHeadless(options, err, report, watch, {});
}

// Returns 2 when an input, replay or trace file cannot be used, and 1 when closing the trace fails
// or a finished replay did not match its record.
int runHeadless(const Options& options, std::ostream& err, std::ostream* report, engine::System* watch,
                const FrameTimes& frameTimes) {
    Timeline timeline;
    if (std::string error;
        !options.inputFile.empty() && !loadTimelineForScene(options.inputFile, timeline, error)) {
        err << "deadlane: " << error << '\n';
        return 2;
    }
    std::optional<ReplayPlayer> player;
    if (!options.replayFile.empty()) {
        Replay replay;
        if (std::string error; !loadReplay(options.replayFile, replay, error)) {
            err << "deadlane: " << error << '\n';
            return 2;
        }
        player.emplace(std::move(replay));
        // Takes the place of a timeline loaded from an input file. The input is moved out, so it
        // can be taken once.
        timeline = player->takeInput();
    }
    OutputFile traceFile("trace file", options.traceFile);
    if (std::string error; !traceFile.path().empty() && !traceFile.open(error)) {
        err << "deadlane: " << error << '\n';
        return 2;
    }

    // Everything process-wide that a run reads starts afresh, so runs in one process match runs in many.
    const Replay* replay = player ? &player->replay() : nullptr;
    const uint64_t seed = replay ? replay->seed : options.seed;
    const content::ScreenSize screen = replay ? content::ScreenSize{replay->width, replay->height}
                                              : content::ScreenSize{options.width, options.height};
    content::resetProcessState(seed, screen);
    // Comes after the reset so that the kept platform stands over whatever the reset leaves.
    if (replay) engine::input().setPlatform(replay->platform);

    Options headless = options;
    headless.headless = true;
    // Optional because the two ways of making it are chosen at run time: from the replay's
    // settings or from the options.
    std::optional<PlatformServices> platform;
    if (replay)
        platform.emplace(replay->settings);
    else
        platform.emplace(headless);
    PlatformServices& services = *platform;
    GameSession session;
    engine::World& world = session.world;
    std::optional<TraceWriter> trace;
    if (traceFile.isOpen()) services.traceTo(trace.emplace(traceFile.stream(), world, options.logLevel));
    connectGameHooks();
    // A run that sets the record is kept to be watched again, beside the settings.
    std::optional<ReplayRecorder> recorder;
    // Left empty for a replay, so no recorder is made and watching a run cannot write over the one
    // kept.
    const std::filesystem::path bestRun = replay ? std::filesystem::path() : bestRunFile(services.settings());
    // Made before the build, so it notes the settings as the scene finds them; it holds
    // session.refs by reference and sees what build puts there.
    if (!bestRun.empty()) recorder.emplace(engine::input(), services.settings(), session.refs, seed, bestRun);

    session.build();
    const content::SceneRefs& refs = session.refs;
    offerBestRun(refs, bestRun);
    engine::NullOutput output;
    std::optional<RunSystems> systems;
    // Needs the built scene, since QuitRequest inside copies refs. The optional lets the systems
    // be taken out before the trace writer goes.
    systems.emplace(world, refs, std::move(timeline), /*startsInputFrame=*/true, trace ? &*trace : nullptr,
                    services.settings(), options.autoplay, options.seed,
                    RunSlots{.player = player ? &*player : nullptr,
                             .keeper = recorder ? &*recorder : nullptr,
                             .own = {&output, watch}});

    // Half of a run of known length settles the game for the allocation count; an endless one, 5 s.
    uint64_t planned = 0;
    if (options.frames) planned = *options.frames;
    if (options.seconds) planned = static_cast<uint64_t>(*options.seconds / options.dt);
    // With --frames 600 the first 300 settle the game; with --frames 1 half would be 0, so at
    // least one is used.
    BenchMeter meter(planned ? std::max<uint64_t>(1, planned / 2) : kEndlessWarmupFrames);
    engine::FrameProfile profile;
    meter.setProfile(&profile);
    {
        StopSignals signals;
        while (!finished(options, world, player)) {
            const uint64_t done = world.time().frameCount();
            // A replay's length comes first, then the caller's, then the fixed one. The count is
            // taken before the step, so the first frame asks with 0.
            world.step(player ? player->frameTime(done) : frameTimes ? frameTimes(done) : options.dt);
            // Must follow the step it belongs to: quits and the end check are matched against the
            // frame count the step has just reached.
            if (player) player->afterFrame(world, refs);
            if (options.bench) {
                meter.frameDone(world.time().frameCount());
                // Attached after a settled frame, so profiling begins with the frame that follows.
                if (meter.warmedUp()) world.setProfile(&profile);
            }
        }
    }
    // The profile is declared after the session and is destroyed before it, so the world must let
    // go of it.
    world.setProfile(nullptr);
    if (options.bench && report) meter.report(*report, world.time().frameCount(), world.time().realTime());
    // Called while the systems and the trace are still in place, so what happens on quitting can
    // still reach them.
    world.quit();

    // The watcher was given the writer and the writer the file's stream, so they go in that order
    // before the file is closed.
    systems.reset();
    trace.reset();
    if (std::string error; !traceFile.close(error)) {
        err << "deadlane: " << error << '\n';
        return 1;
    }
    // A replay cut short by a limit or a signal is not judged, as its end may not have been
    // reached.
    if (player && player->over() && !player->matched()) {
        err << "deadlane: the replay went another way than its run did (see the log)\n";
        return 1;
    }
    return 0;
}

}  // namespace app
