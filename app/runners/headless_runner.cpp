#include "app/runners/headless_runner.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <optional>

#include "app/autoplay/autoplay.h"
#include "app/bench/bench_report.h"
#include "app/cli/controls_list.h"
#include "app/runners/game_session.h"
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

volatile std::sig_atomic_t g_stopRequested = 0;

void requestStop(int) {
    g_stopRequested = 1;
}

/// Lets an endless run end cleanly (quit hooks run, trace and analytics written) on Ctrl-C or a kill.
class StopSignals {
public:
    StopSignals() {
        g_stopRequested = 0;
        previousInt_ = std::signal(SIGINT, requestStop);
        previousTerm_ = std::signal(SIGTERM, requestStop);
    }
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

bool finished(const Options& o, const engine::World& world) {
    if (g_stopRequested) return true;
    if (o.frames) return world.time().frameCount() >= *o.frames;
    if (o.seconds) return world.time().realTime() + kTimeEpsilon >= *o.seconds;
    return false;
}

}  // namespace

int runHeadless(const Options& options, std::ostream& err, std::ostream* report, engine::System* watch) {
    return runHeadless(options, err, report, watch, {});
}

int runHeadless(const Options& options, std::ostream& err, std::ostream* report, engine::System* watch,
                const FrameTimes& frameTimes) {
    Timeline timeline;
    if (std::string error;
        !options.inputFile.empty() && !loadTimelineForScene(options.inputFile, timeline, error)) {
        err << "deadlane: " << error << '\n';
        return 2;
    }
    std::ofstream traceFile;
    if (!options.traceFile.empty()) {
        traceFile.open(options.traceFile, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!traceFile) {
            err << "deadlane: cannot write trace file '" << options.traceFile << "'\n";
            return 2;
        }
    }

    // Everything process-wide that a run reads starts afresh, so runs in one process match runs in many.
    content::resetProcessState(options.seed, {options.width, options.height});

    Options headless = options;
    headless.headless = true;
    PlatformServices services(headless);
    GameSession session;
    engine::World& world = session.world;
    std::optional<TraceWriter> trace;
    if (traceFile.is_open()) services.traceTo(trace.emplace(traceFile, world, options.logLevel));
    connectGameHooks();

    session.build();
    const content::SceneRefs& refs = session.refs;
    engine::NullOutput output;
    std::optional<RunSystems> systems;
    systems.emplace(world, refs, options, std::move(timeline), /*startsInputFrame=*/true,
                    trace ? &*trace : nullptr, services.settings(), nullptr,
                    std::initializer_list<engine::System*>{&output, watch});

    // Half of a run of known length settles the game for the allocation count; an endless one, 5 s.
    uint64_t planned = 0;
    if (options.frames) planned = *options.frames;
    if (options.seconds) planned = static_cast<uint64_t>(*options.seconds / options.dt);
    BenchMeter meter(planned ? std::max<uint64_t>(1, planned / 2) : kEndlessWarmupFrames);
    engine::FrameProfile profile;
    meter.setProfile(&profile);
    {
        StopSignals signals;
        while (!finished(options, world)) {
            world.step(frameTimes ? frameTimes(world.time().frameCount()) : options.dt);
            if (options.bench) {
                meter.frameDone(world.time().frameCount());
                if (meter.warmedUp()) world.setProfile(&profile);
            }
        }
    }
    world.setProfile(nullptr);
    if (options.bench && report) meter.report(*report, world.time().frameCount(), world.time().realTime());
    world.quit();

    systems.reset();
    trace.reset();
    if (traceFile.is_open()) {
        traceFile.close();
        if (!traceFile) {
            err << "deadlane: writing trace file '" << options.traceFile << "' failed\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace app
