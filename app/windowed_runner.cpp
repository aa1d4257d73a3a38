#include "app/windowed_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <string_view>
#include <thread>

#include "app/autoplay/autoplay.h"
#include "app/bench/bench_report.h"
#include "app/controls_list.h"
#include "app/game_hooks.h"
#include "app/game_session.h"
#include "app/log_file.h"
#include "app/platform_services.h"
#include "app/run_quit.h"
#include "app/script/input_recorder.h"
#include "app/script/timeline_feeder.h"
#include "app/trace/trace_watcher.h"
#include "app/trace/trace_writer.h"
#include "engine/backends/sdl/sdl_frontend.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/device_services.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings_flush.h"
#include "engine/platform/settings_store.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_events.h"

namespace app {
namespace {

/// frames that settle a --bench run of unknown length before its allocations and draw calls are counted
constexpr uint64_t kEndlessWarmupFrames = 300;

constexpr const char* kPauseOnFocusLossKey = "PauseOnFocusLoss";
/// the on-screen control a gamepad's shoulder button holds down
constexpr const char* kPadHoldControl = "Flame";

/// A run that a script, the bot or a screenshot drives goes on whatever the focus does: no one is
/// there to come back to it.
bool driven(const Options& o) {
    return !o.inputFile.empty() || !o.screenshotFile.empty() || o.autoplay || o.frames || o.seconds;
}

/// SDL_VIDEODRIVER names SDL's offscreen driver: a window drawn with no display, asked for.
bool offscreenAsked() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::string_view(driver).find("offscreen") != std::string_view::npos;
}

constexpr const char* kNoDisplay =
    "deadlane: no display found (DISPLAY and WAYLAND_DISPLAY name none that answers); run with --headless, "
    "or with SDL_VIDEODRIVER=offscreen to draw a window offscreen\n";

}  // namespace

int runWindowed(const Options& options) {
    // SDL falls back to drawing offscreen when it finds no display: a window no one sees, which never ends.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::cerr << kNoDisplay;
        return 1;
    }
    const LogFile logFile(
        (options.dataDir.empty() ? engine::defaultStateDir() : std::filesystem::path(options.dataDir)) /
            "deadlane.log",
        options.logLevel);
    // The log file takes the asked level; the terminal shows warnings and errors (everything when debug
    // lines were asked for).
    engine::log::setStderrLevel(options.logLevel == engine::log::Level::Debug
                                    ? engine::log::Level::Debug
                                    : std::max(options.logLevel, engine::log::Level::Warning));
    Timeline timeline;
    if (std::string error;
        !options.inputFile.empty() && !loadTimelineForScene(options.inputFile, timeline, error)) {
        std::cerr << "deadlane: " << error << '\n';
        return 2;
    }
    std::ofstream recordFile;
    if (!options.recordFile.empty()) {
        recordFile.open(options.recordFile, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!recordFile) {
            std::cerr << "deadlane: cannot write input record file '" << options.recordFile << "'\n";
            return 2;
        }
    }
    std::ofstream traceFile;
    if (!options.traceFile.empty()) {
        traceFile.open(options.traceFile, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!traceFile) {
            std::cerr << "deadlane: cannot write trace file '" << options.traceFile << "'\n";
            return 2;
        }
    }

    content::resetProcessState(options.seed, {options.width, options.height});

    PlatformServices services(options);
    engine::sdl::FrontendConfig config;
    config.window.width = options.width;
    config.window.height = options.height;
    config.window.fullscreen = options.fullscreen;
    config.window.vsync = options.vsync;
    config.pauseOnFocusLoss = options.pauseOnFocusLoss && !driven(options) &&
                              services.settings().getInt(kPauseOnFocusLossKey, 1) != 0;
    config.padHoldControl = kPadHoldControl;
    config.fontCacheDir = engine::defaultCacheDir();
    config.shippedFontAtlas = engine::shippedFile(kFontAtlasFile);
    engine::sdl::SdlFrontend frontend;
    GameSession session;
    engine::World& world = session.world;
    std::optional<TraceWriter> trace;
    if (traceFile.is_open()) {
        trace.emplace(traceFile, world, options.logLevel);
        trace->attach(services.settings());
        trace->attach(services.analytics());
    }
    connectGameHooks();
    // The scene is built on a thread of its own while this one opens the window and the renderer: until
    // it is joined only that thread touches the world (the log takes a lock). A trace is written by one
    // thread in its own order, so a traced run builds after opening, as before.
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    double sceneMs = 0.0;
    const auto openStart = Clock::now();
    const auto build = [&session, &sceneMs, &ms] {
        const auto start = Clock::now();
        session.build();
        sceneMs = ms(start);
    };
    bool opened = false;
    if (trace) {
        opened = frontend.open(config);
        if (opened) build();
    } else {
        std::thread builder(build);
        opened = frontend.open(config);
        builder.join();
    }
    const double bothMs = ms(openStart);
    if (!opened) {
        std::cerr << "deadlane: no window could be opened (see the log above)\n";
        return 1;
    }
    if (std::string_view(frontend.window().videoDriver()) == "offscreen" && !offscreenAsked()) {
        std::cerr << kNoDisplay;
        return 1;
    }
    if (!options.screenshotFile.empty())
        frontend.requestScreenshot(options.screenshotFile, options.screenshotAt.value_or(0.0));

    // The front end reads the devices first; scripted input goes on top of them, then the pointer path.
    frontend.attach(world);
    TimelineFeeder feeder(std::move(timeline), engine::input(), /*startsInputFrame=*/false);
    engine::UiEvents pointer(engine::input());
    std::optional<TraceWatcher> watcher;
    std::optional<Autoplay> bot;
    std::optional<InputRecorder> recorder;
    world.addSystem(feeder);
    if (recordFile.is_open()) {
        world.addSystem(recorder.emplace(engine::input(), recordFile));
        recorder->writeHeader(engine::Screen::width(), engine::Screen::height(), options.dt, options.fixedDt,
                              options.seed);
    }
    if (options.autoplay) world.addSystem(bot.emplace(session.refs, engine::input(), options.seed));
    world.addSystem(pointer);
    if (trace) world.addSystem(watcher.emplace(*trace, session.refs));
    engine::SettingsFlush settingsFlush(services.settings());
    world.addSystem(settingsFlush);

    uint64_t planned = 0;
    if (options.frames) planned = *options.frames;
    if (options.seconds && options.fixedDt) planned = static_cast<uint64_t>(*options.seconds / options.dt);
    BenchMeter meter(planned ? std::max<uint64_t>(1, planned / 2) : kEndlessWarmupFrames);
    const engine::sdl::OpenTimes& times = frontend.openTimes();
    meter.startupPart("window", times.window);
    meter.startupPart("video", times.windowParts.video);
    meter.startupPart("window and GL library", times.windowParts.window);
    meter.startupPart("GL context", times.windowParts.context);
    meter.startupPart(times.fontsCached ? "font atlas read (meanwhile)" : "font atlas baked (meanwhile)",
                      times.fonts);
    meter.startupPart("renderer", times.renderer);
    meter.startupPart("sound", times.sound);
    meter.startupPart(trace ? "scene built" : "scene built (meanwhile)", sceneMs);
    meter.startupPart("all of them", bothMs);

    auto last = Clock::now();
    while (!frontend.quitRequested()) {
        if (frontend.paused()) {
            // The world stands still; the time spent here must not reach the next frame as one long step.
            frontend.setQuitOffered(runInProgress(session.refs));
            frontend.pausedFrame();
            if (frontend.takeQuitChoice()) quitRun(session.refs);
            engine::deviceServices().reapFinishedOpeners();
            last = Clock::now();
            continue;
        }
        const auto now = Clock::now();
        const double dt = options.fixedDt ? options.dt : std::chrono::duration<double>(now - last).count();
        last = now;
        const auto stepStart = Clock::now();
        world.step(dt);
        if (options.bench && world.time().frameCount() == 1)
            meter.startupPart("first frame",
                              std::chrono::duration<double, std::milli>(Clock::now() - stepStart).count());
        engine::deviceServices().reapFinishedOpeners();
        if (options.bench) {
            meter.frameDone(world.time().frameCount());
            meter.frameDrawn(frontend.stats().drawCalls, frontend.stats().viewScale);
        }
        if (world.time().frameCount() == 1)
            engine::log::info("first frame shown " + std::to_string(int(secondsSinceLoad() * 1e3)) +
                              " ms after the start");
        if (options.frames && world.time().frameCount() >= *options.frames) break;
        if (options.seconds && world.time().realTime() >= *options.seconds) break;
        if (!options.screenshotFile.empty() && !frontend.screenshotPending()) break;
    }
    if (options.bench) meter.report(std::cout, world.time().frameCount(), world.time().realTime());
    world.quit();

    world.removeSystem(settingsFlush);
    if (watcher) world.removeSystem(*watcher);
    world.removeSystem(pointer);
    if (bot) world.removeSystem(*bot);
    if (recorder) world.removeSystem(*recorder);
    world.removeSystem(feeder);
    frontend.detach(world);
    trace.reset();
    if (frontend.screenshotFailed()) {
        std::cerr << "deadlane: the screenshot " << options.screenshotFile
                  << " could not be written (see the log)\n";
        return 1;
    }
    if (frontend.screenshotPending()) {
        std::cerr << "deadlane: the run ended at " << world.time().realTime()
                  << " s, before the screenshot at " << options.screenshotAt.value_or(0.0) << " s\n";
        return 1;
    }
    return 0;
}

}  // namespace app
