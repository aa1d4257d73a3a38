#include "app/windowed_runner.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <optional>

#include "app/game_hooks.h"
#include "app/game_session.h"
#include "app/platform_services.h"
#include "app/timeline_feeder.h"
#include "app/trace_watcher.h"
#include "app/trace_writer.h"
#include "engine/backends/sdl/sdl_frontend.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_events.h"

namespace app {

int runWindowed(const Options& options) {
    Timeline timeline;
    if (std::string error; !options.inputFile.empty() && !loadTimeline(options.inputFile, timeline, error)) {
        std::cerr << "deadlane: " << error << '\n';
        return 2;
    }
    std::ofstream traceFile;
    if (!options.traceFile.empty()) {
        traceFile.open(options.traceFile, std::ios::out | std::ios::trunc | std::ios::binary);
        if (!traceFile) {
            std::cerr << "deadlane: cannot write trace file '" << options.traceFile << "'\n";
            return 2;
        }
    }

    engine::random().setSeed(options.seed);
    engine::Screen::set(options.width, options.height);
    engine::input().clear();
    engine::input().setPlatform(engine::Platform::Other);
    resetGameState();

    engine::sdl::FrontendConfig config;
    config.window.width = options.width;
    config.window.height = options.height;
    config.window.fullscreen = options.fullscreen;
    config.window.vsync = options.vsync;
    config.pointerPath = false;  // the runner's own pointer path runs after scripted input
    engine::sdl::SdlFrontend frontend;
    if (!frontend.open(config)) {
        std::cerr << "deadlane: no window could be opened (see the log above)\n";
        return 1;
    }
    if (!options.screenshotFile.empty()) frontend.requestScreenshot(options.screenshotFile, options.screenshotAt.value_or(0.0));

    PlatformServices services(options);
    GameSession session;
    engine::World& world = session.world;
    std::optional<TraceWriter> trace;
    if (traceFile.is_open()) {
        trace.emplace(traceFile, world, options.logLevel);
        trace->attach(services.settings());
        trace->attach(services.analytics());
    }
    connectGameHooks();
    session.build();

    // The front end reads the devices first; scripted input goes on top of them, then the pointer path.
    frontend.attach(world);
    TimelineFeeder feeder(std::move(timeline), engine::input(), /*startsInputFrame=*/false);
    engine::UiEvents pointer(engine::input());
    std::optional<TraceWatcher> watcher;
    world.addSystem(feeder);
    world.addSystem(pointer);
    if (trace) world.addSystem(watcher.emplace(*trace, session.refs));

    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    while (!frontend.quitRequested()) {
        const auto now = Clock::now();
        const double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        world.step(dt);
        if (options.frames && world.time().frameCount() >= *options.frames) break;
        if (options.seconds && world.time().realTime() >= *options.seconds) break;
        if (!options.screenshotFile.empty() && !frontend.screenshotPending()) break;
    }
    world.quit();

    if (watcher) world.removeSystem(*watcher);
    world.removeSystem(pointer);
    world.removeSystem(feeder);
    frontend.detach(world);
    trace.reset();
    return 0;
}

}  // namespace app
