#include "app/runners/windowed_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>

#include "app/autoplay/autoplay.h"
#include "app/bench/bench_report.h"
#include "app/cli/controls_list.h"
#include "app/cli/output_file.h"
#include "app/cli/shown_text.h"
#include "app/replay/best_run.h"
#include "app/replay/replay_player.h"
#include "app/replay/replay_recorder.h"
#include "app/runners/game_session.h"
#include "app/runners/log_file.h"
#include "app/runners/run_quit.h"
#include "app/runners/run_systems.h"
#include "app/script/input_recorder.h"
#include "app/script/timeline_feeder.h"
#include "app/services/game_hooks.h"
#include "app/services/platform_services.h"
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
#include "game/hud/flow_events.h"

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

constexpr const char* kWatchBanner = "BEST RUN REPLAY  -  tap or press a key to leave";

/// How a session of the window ended.
enum class SessionEnd { Quit, Finished, Watch, Left };

}  // namespace

int runWindowed(const Options& options) {
    // SDL falls back to drawing offscreen when it finds no display: a window no one sees, which never ends.
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::cerr << kNoDisplay;
        return 1;
    }
    const LogFile logFile(dataDir(options) / kLogFileName, options.logLevel);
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
    // --replay: the window shows that run and ends with it.
    std::optional<Replay> nextReplay;
    if (!options.replayFile.empty()) {
        Replay replay;
        if (std::string error; !loadReplay(options.replayFile, replay, error)) {
            std::cerr << "deadlane: " << error << '\n';
            return 2;
        }
        nextReplay = std::move(replay);
    }
    OutputFile recordFile("input record file", options.recordFile);
    OutputFile traceFile("trace file", options.traceFile);
    for (OutputFile* file : {&recordFile, &traceFile})
        if (std::string error; !file->path().empty() && !file->open(error)) {
            std::cerr << "deadlane: " << error << '\n';
            return 2;
        }

    const content::ScreenSize liveScreen{options.width, options.height};
    const content::ScreenSize firstScreen =
        nextReplay ? content::ScreenSize{nextReplay->width, nextReplay->height} : liveScreen;
    content::resetProcessState(nextReplay ? nextReplay->seed : options.seed, firstScreen);
    if (nextReplay) engine::input().setPlatform(nextReplay->platform);

    // The live game's services hold the settings folder for the whole program; a replay is watched over
    // services of its own, with the settings it was kept with, in memory.
    PlatformServices services(options);
    std::optional<PlatformServices> watchServices;
    const std::filesystem::path bestRun = bestRunFile(services.settings());
    engine::sdl::FrontendConfig config;
    config.window.width = firstScreen.width;
    config.window.height = firstScreen.height;
    config.window.fullscreen = options.fullscreen;
    config.window.vsync = options.vsync;
    config.pauseOnFocusLoss = options.pauseOnFocusLoss && !driven(options) &&
                              services.settings().getInt(kPauseOnFocusLossKey, 1) != 0;
    config.padHoldControl = kPadHoldControl;
    config.fontCacheDir = engine::defaultCacheDir();
    config.shippedFontAtlas = engine::shippedFile(kFontAtlasFile);
    engine::sdl::SdlFrontend frontend;
    auto session = std::make_unique<GameSession>();
    std::optional<TraceWriter> trace;
    std::optional<ReplayRecorder> keeper;
    bool watchAsked = false;
    // What a session needs before its scene is built: its services, its trace, the game's hooks and, for
    // the live game, the keeper of its best run (which takes the settings as they start).
    const auto prepare = [&](GameSession& s, const Replay* watched) {
        trace.reset();
        keeper.reset();
        if (watched)
            watchServices.emplace(watched->settings);
        else
            services.install();
        if (traceFile.isOpen()) {
            trace.emplace(traceFile.stream(), s.world, options.logLevel);
            trace->attach(engine::settings());
            trace->attach(engine::analytics());
        }
        connectGameHooks();
        game::FlowEvents::watchBestRun = [&watchAsked] { watchAsked = true; };
        if (!watched && !bestRun.empty())
            keeper.emplace(engine::input(), services.settings(), s.refs, options.seed, bestRun);
    };
    prepare(*session, nextReplay ? &*nextReplay : nullptr);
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
        session->build();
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

    // One session of the window: the live game, or a kept run watched (player set). Its systems are added
    // in frame order and taken away again when it ends.
    const auto play = [&](GameSession& s, ReplayPlayer* player, bool first) {
        engine::World& world = s.world;
        frontend.attach(world);
        frontend.setInputFed(!player);
        frontend.setBanner(player ? kWatchBanner : "");
        // The front end reads the devices first; scripted input goes on top of them, then the pointer path.
        Timeline feederTimeline = player ? player->takeInput() : first ? std::move(timeline) : Timeline{};
        std::optional<InputRecorder> recorder;
        if (first && recordFile.isOpen()) {
            recorder.emplace(engine::input(), recordFile.stream());
            recorder->writeHeader(engine::Screen::width(), engine::Screen::height(), options.dt,
                                  options.fixedDt, options.seed);
        }
        std::optional<RunSystems> systems;
        systems.emplace(world, s.refs, std::move(feederTimeline), /*startsInputFrame=*/false,
                        trace ? &*trace : nullptr, engine::settings(), options.autoplay && !player,
                        options.seed,
                        RunSlots{.player = player,
                                 .recorder = recorder ? &*recorder : nullptr,
                                 .keeper = keeper ? &*keeper : nullptr});
        QuitRequest& quitRequest = systems->quitRequest();
        if (recorder) quitRequest.onQuit([&recorder](double t) { recorder->quit(t); });
        if (!player) offerBestRun(s.refs, bestRun);

        SessionEnd end = SessionEnd::Quit;
        auto last = Clock::now();
        while (!frontend.quitRequested()) {
            if (frontend.paused()) {
                // The world stands still; the time spent here must not reach the next frame as one long step.
                frontend.setQuitOffered(player || quitOffered(s.refs));
                frontend.pausedFrame();
                if (frontend.takeQuitChoice()) {
                    if (player) {
                        end = SessionEnd::Left;
                        break;
                    }
                    // carried out as the next frame starts, where a replay of the recording does it too
                    quitRequest.request();
                    if (keeper) keeper->quitChosen(world.time().frameCount());
                }
                engine::deviceServices().reapFinishedOpeners();
                last = Clock::now();
                continue;
            }
            const auto now = Clock::now();
            const double clockDt = std::chrono::duration<double>(now - last).count();
            last = now;
            const uint64_t done = world.time().frameCount();
            if (player) {
                // The frames before the kept run are stepped unseen, as fast as they go; the run itself at
                // the pace it was played, however fast the display shows frames.
                const bool unseen = player->beforeRun(done);
                const int due = unseen ? 1 : player->framesDue(done, clockDt);
                for (int n = 0; n < due && !player->over(); ++n) {
                    frontend.setPresenting(!unseen && n + 1 == due);
                    world.step(player->frameTime(world.time().frameCount()));
                    player->afterFrame(world, s.refs);
                }
                if (frontend.takePlayerActed() && !unseen) player->leave();
                if (player->over()) {
                    end = SessionEnd::Left;
                    break;
                }
            } else {
                const double dt = options.fixedDt ? options.dt : std::max(clockDt, kShortestKeptFrame);
                const auto stepStart = Clock::now();
                world.step(dt);
                if (options.bench && first && world.time().frameCount() == 1)
                    meter.startupPart(
                        "first frame",
                        std::chrono::duration<double, std::milli>(Clock::now() - stepStart).count());
                if (options.bench && first) {
                    meter.frameDone(world.time().frameCount());
                    meter.frameDrawn(frontend.stats().drawCalls, frontend.stats().viewScale);
                }
                if (first && world.time().frameCount() == 1)
                    engine::log::info("first frame shown " + std::to_string(int(secondsSinceLoad() * 1e3)) +
                                      " ms after the start");
            }
            engine::deviceServices().reapFinishedOpeners();
            if (watchAsked) {
                watchAsked = false;
                if ((nextReplay = readBestRun(bestRun))) {
                    end = SessionEnd::Watch;
                    break;
                }
            }
            end = SessionEnd::Finished;
            if (options.frames && world.time().frameCount() >= *options.frames) break;
            if (options.seconds && world.time().realTime() >= *options.seconds) break;
            if (!options.screenshotFile.empty() && !frontend.screenshotPending()) break;
            end = SessionEnd::Quit;
        }
        if (options.bench && first)
            meter.report(std::cout, world.time().frameCount(), world.time().realTime());
        world.quit();

        systems.reset();
        frontend.detach(world);
        frontend.setPresenting(true);
        return end;
    };

    // The live game, and each kept run watched from it in a session of its own, the live game coming
    // back afresh afterwards (the record and settings as they were).
    std::unique_ptr<ReplayPlayer> player;
    if (nextReplay) player = std::make_unique<ReplayPlayer>(std::move(*nextReplay));
    SessionEnd end = play(*session, player.get(), true);
    while ((end == SessionEnd::Watch || end == SessionEnd::Left) && options.replayFile.empty()) {
        const bool watching = end == SessionEnd::Watch;
        trace.reset();
        keeper.reset();
        session.reset();
        watchServices.reset();
        player.reset();
        if (watching) {
            player = std::make_unique<ReplayPlayer>(std::move(*nextReplay));
            nextReplay.reset();
        }
        const Replay* watched = watching ? &player->replay() : nullptr;
        content::resetProcessState(
            watched ? watched->seed : options.seed,
            watched ? content::ScreenSize{watched->width, watched->height} : liveScreen);
        if (watched) engine::input().setPlatform(watched->platform);
        session = std::make_unique<GameSession>();
        prepare(*session, watched);
        session->build();
        engine::log::info(watching ? "replay: watching the best run" : "replay: back to the game");
        end = play(*session, player.get(), false);
    }
    trace.reset();
    keeper.reset();
    frontend.setBanner("");
    game::FlowEvents::watchBestRun = nullptr;
    int status = 0;
    for (OutputFile* file : {&recordFile, &traceFile})
        if (std::string error; !file->close(error)) {
            std::cerr << "deadlane: " << error << '\n';
            status = 1;
        }
    if (frontend.screenshotFailed()) {
        std::cerr << "deadlane: the screenshot " << shownPath(options.screenshotFile)
                  << " could not be written (see the log)\n";
        return 1;
    }
    if (frontend.screenshotPending()) {
        std::cerr << "deadlane: the run ended at " << session->world.time().realTime()
                  << " s, before the screenshot at " << options.screenshotAt.value_or(0.0) << " s\n";
        return 1;
    }
    return status;
}

}  // namespace app
