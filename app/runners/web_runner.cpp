// The game in a browser page (the browser build's runWindowed): the same front end and session as the
// desktop window, driven by the browser's frame loop. Its state lives on the heap, since the browser's
// loop never returns to this function's frame. Settings and the analytics log live in browser storage,
// read before the game starts and written back after each save and when the page is hidden; only the tab
// that owns the game writes them. The page's script asks for pauses (the page hidden or blurred, the phone
// upright, the pause button) and is told when a run is on and when the game pauses.
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "app/autoplay/autoplay.h"
#include "app/bench/bench_report.h"
#include "app/replay/best_run.h"
#include "app/replay/replay_player.h"
#include "app/replay/replay_recorder.h"
#include "app/runners/game_session.h"
#include "app/runners/run_quit.h"
#include "app/runners/run_systems.h"
#include "app/runners/windowed_runner.h"
#include "app/script/timeline_feeder.h"
#include "app/services/game_hooks.h"
#include "app/services/platform_services.h"
#include "app/trace/trace_watcher.h"
#include "app/trace/trace_writer.h"
#include "engine/backends/sdl/sdl_frontend.h"
#include "engine/backends/web/browser_page.h"
#include "engine/backends/web/browser_storage.h"
#include "engine/backends/web/device_motion.h"
#include "engine/backends/web/safe_area.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings_flush.h"
#include "engine/platform/settings_store.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_events.h"
#include "game/hud/flow_events.h"

namespace app {
namespace {

/// the on-screen control a gamepad's shoulder button holds down
constexpr const char* kPadHoldControl = "Flame";
constexpr const char* kWatchBanner = "BEST RUN REPLAY  -  tap to leave";

/// frames before a watched run stepped unseen in one browser frame
constexpr int kUnseenFramesPerFrame = 240;

class WebRun {
public:
    explicit WebRun(Options options) : options_(std::move(options)) {}

    /// One browser frame; false when the run is over.
    bool frame() {
        if (!started_) {
            if (!engine::web::storageReady()) return true;  // the saved files are still being read
            if (!start()) return false;
            started_ = true;
        }
        // the page's safe area follows the phone as it turns: the HUD keeps inside it
        if (engine::Insets safe; engine::web::safeAreaInsets(safe)) {
            engine::Screen::setSafeArea(safe);
            const engine::Insets& now = engine::Screen::safeArea();
            if (now.left != safe_.left || now.right != safe_.right || now.top != safe_.top ||
                now.bottom != safe_.bottom) {
                safe_ = now;
                engine::log::info("screen: safe area " + std::to_string(int(now.left)) + " " +
                                  std::to_string(int(now.right)) + " " + std::to_string(int(now.top)) + " " +
                                  std::to_string(int(now.bottom)) + " CSS px (left right top bottom)");
            }
        }
        if (engine::web::takeOwnership()) handingOver_ = true;
        if (handingOver_ && engine::web::storageReady()) {
            handingOver_ = false;
            takeOverSettings();
        }
        const bool runOn = runInProgress(session_->refs);
        followPage(runOn);
        if (frontend_.paused()) {
            // The world stands still; the time spent here must not reach the next frame as one long step.
            frontend_.setQuitOffered(player_ || quitOffered(session_->refs));
            frontend_.pausedFrame();
            if (frontend_.takeQuitChoice()) {
                if (player_) {
                    player_->leave();  // the next frame goes back to the game
                } else {
                    quitRun(session_->refs);
                    if (keeper_) keeper_->quitChosen(session_->world.time().frameCount());
                    // The world's own flush comes at the end of its next step; a tab closed before it
                    // would lose the record just stored.
                    services_->settings().flush();
                }
            }
            tellPage(runOn, frontend_.paused());
            last_ = Clock::now();
            return !frontend_.quitRequested();
        }
        tellPage(runOn, false);
        engine::Input& input = engine::input();
        engine::Vec3 tilt;
        // (a watched run keeps the platform it was played on)
        if (!player_ && input.platform() == engine::Platform::Other && engine::web::latestTilt(tilt)) {
            // A phone: from now on tilt steers, as on the phones the game was made for.
            input.setPlatform(engine::web::onIos() ? engine::Platform::IPhone : engine::Platform::Android);
            engine::log::info("input: device motion found, tilt steers");
        }
        const auto now = Clock::now();
        const double clockDt = std::chrono::duration<double>(now - last_).count();
        last_ = now;
        const auto cpuStart = Clock::now();
        if (player_) {
            // The frames before the kept run are stepped unseen, a slice of them each browser frame; the run
            // itself at the pace it was played.
            engine::World& world = session_->world;
            const bool unseen = player_->beforeRun(world.time().frameCount());
            const int due =
                unseen ? kUnseenFramesPerFrame : player_->framesDue(world.time().frameCount(), clockDt);
            for (int n = 0;
                 n < due && !player_->over() && player_->beforeRun(world.time().frameCount()) == unseen;
                 ++n) {
                frontend_.setPresenting(!unseen && n + 1 == due);
                world.step(player_->frameTime(world.time().frameCount()));
                player_->afterFrame(world, session_->refs);
            }
            frontend_.setPresenting(true);
            if (frontend_.takePlayerActed() && !unseen) player_->leave();
            if (player_->over()) {
                endSession();
                startSession(nullptr);
            }
            return !frontend_.quitRequested();
        }
        session_->world.step(options_.fixedDt ? options_.dt : std::max(clockDt, kShortestKeptFrame));
        if (watchAsked_) {
            watchAsked_ = false;
            if (std::optional<Replay> replay = readBestRun(bestRun_)) {
                endSession();
                startSession(&*replay);
                return !frontend_.quitRequested();
            }
        }
        if (options_.bench) {
            meter_->frameDone(session_->world.time().frameCount());
            meter_->frameDrawn(frontend_.stats().drawCalls);
            cpuSeconds_ += std::chrono::duration<double>(Clock::now() - cpuStart).count();
        }
        const uint64_t frames = session_->world.time().frameCount();
        if (frames == 1) {
            engine::log::info("first frame shown " + std::to_string(int(secondsSinceLoad() * 1e3)) +
                              " ms after the start");
            engine::web::firstFrameShown();
        }
        if (options_.bench && frames % 600 == 0)
            engine::log::info("bench: " + std::to_string(cpuSeconds_ / 600.0 * 1e3) +
                              " ms of CPU per frame over the last 600 frames"),
                cpuSeconds_ = 0.0;
        if (options_.frames && frames >= *options_.frames) return false;
        if (options_.seconds && session_->world.time().realTime() >= *options_.seconds) return false;
        return !frontend_.quitRequested();
    }

    /// The run is over: a trace that could not be written all through is said (a page has no exit status).
    void finish() {
        if (!trace_) return;
        std::cout.flush();
        if (!std::cout) std::cerr << "deadlane: writing the trace to the console failed; it is incomplete\n";
    }

private:
    using Clock = std::chrono::steady_clock;

    /// A run pauses, to stay paused until the player resumes it, when the page asks (hidden, blurred, the
    /// phone upright, the pause button) or is found hidden. The start screen only stands still while the
    /// page is hidden.
    void followPage(bool runOn) {
        engine::web::PauseRequest asked = engine::web::takePauseRequest();
        const bool hidden = engine::web::pageHidden();
        if (hidden && asked == engine::web::PauseRequest::None) asked = engine::web::PauseRequest::Hidden;
        if (runOn && asked != engine::web::PauseRequest::None && (!frontend_.paused() || hiddenPause_)) {
            engine::log::info(std::string("page: ") + engine::web::pauseRequestText(asked));
            hiddenPause_ = false;
            frontend_.setPaused(true);
        } else if (!runOn && hidden && !frontend_.paused()) {
            hiddenPause_ = true;
            frontend_.setPaused(true);
        } else if (!hidden && hiddenPause_) {
            hiddenPause_ = false;
            frontend_.setPaused(false);
        }
    }

    void tellPage(bool runOn, bool paused) {
        const int state = (runOn ? 1 : 0) | (paused ? 2 : 0);
        if (state == shownState_) return;
        shownState_ = state;
        engine::web::showGameState(runOn, paused);
    }

    /// This tab has just become the game's owner: the settings are read afresh from what the other tab
    /// left, the higher record kept, and written from now on.
    void takeOverSettings() {
        services_->reopenSettings();
        if (trace_) trace_->attach(services_->settings());
        engine::log::info("settings: the game's other tab has closed; this one keeps the settings now");
        engine::web::syncStorage();
    }

    bool start() {
        content::resetProcessState(options_.seed, {options_.width, options_.height});
        engine::web::startDeviceMotion();

        // The trace is there before the settings are read, so that it shows a damaged file being set aside.
        session_ = std::make_unique<GameSession>();
        if (options_.traceFile == "-") trace_.emplace(std::cout, session_->world, options_.logLevel);
        services_.emplace(options_);
        engine::web::syncStorage();  // a damaged file set aside, or the backup put back, is kept too
        bestRun_ = bestRunFile(services_->settings());
        engine::sdl::FrontendConfig config;
        config.window.width = options_.width;
        config.window.height = options_.height;
        config.window.resizable = true;   // the canvas follows the page
        config.pauseOnFocusLoss = false;  // the page's visibility pauses instead
        config.padHoldControl = kPadHoldControl;
        config.shippedFontAtlas = engine::shippedFile(kFontAtlasFile);
        if (!frontend_.open(config)) {
            std::cerr << "deadlane: no WebGL2 context could be made (see the log above)\n";
            engine::web::cannotRun("webgl2", "no WebGL2 context could be made");
            return false;
        }
        Timeline timeline;
        if (std::string error;
            !options_.inputFile.empty() && !loadTimeline(options_.inputFile, timeline, error))
            std::cerr << "deadlane: " << error << '\n';
        startSession(nullptr, std::move(timeline));
        meter_.emplace(300);
        last_ = Clock::now();
        return true;
    }

    /// A session of the page: the live game, or the kept run `watched` in the settings it was kept with.
    void startSession(const Replay* watched, Timeline timeline = {}) {
        if (!session_) {
            content::resetProcessState(watched ? watched->seed : options_.seed,
                                       watched ? content::ScreenSize{watched->width, watched->height}
                                               : content::ScreenSize{options_.width, options_.height});
            session_ = std::make_unique<GameSession>();
            if (options_.traceFile == "-") trace_.emplace(std::cout, session_->world, options_.logLevel);
        }
        engine::World& world = session_->world;
        if (watched) {
            engine::input().setPlatform(watched->platform);
            watchServices_.emplace(watched->settings);
            player_ = std::make_unique<ReplayPlayer>(*watched);
            timeline = player_->takeInput();
        } else {
            services_->install();
        }
        if (trace_) {
            trace_->attach(engine::settings());
            trace_->attach(engine::analytics());
        }
        connectGameHooks();
        game::FlowEvents::watchBestRun = [this] { watchAsked_ = true; };
        if (!watched && !bestRun_.empty())
            keeper_.emplace(engine::input(), services_->settings(), session_->refs, options_.seed, bestRun_);
        session_->build();

        frontend_.attach(world);
        frontend_.setInputFed(!watched);
        frontend_.setBanner(watched ? kWatchBanner : "");
        systems_.emplace(world, session_->refs, std::move(timeline), /*startsInputFrame=*/false,
                         trace_ ? &*trace_ : nullptr, engine::settings(), options_.autoplay && !watched,
                         options_.seed,
                         RunSlots{.player = player_.get(), .keeper = keeper_ ? &*keeper_ : nullptr});
        if (!watched) offerBestRun(session_->refs, bestRun_);
        engine::log::info(watched ? "replay: watching the best run" : "replay: the game");
    }

    void endSession() {
        engine::World& world = session_->world;
        world.quit();
        systems_.reset();
        frontend_.detach(world);
        frontend_.setPresenting(true);
        keeper_.reset();
        trace_.reset();
        session_.reset();
        player_.reset();
        watchServices_.reset();
    }

    Options options_;
    bool started_ = false;
    engine::Insets safe_;  // as last logged
    /// paused while the page is hidden, with no run on: resumes when the page shows again
    bool hiddenPause_ = false;
    /// this tab has become the owner and waits for the saved files to be read again
    bool handingOver_ = false;
    /// what the page was last told: bit 0 a run is on, bit 1 paused (-1: nothing yet)
    int shownState_ = -1;
    std::optional<PlatformServices> services_;
    /// while a kept run is watched: the settings it was kept with, in memory
    std::optional<PlatformServices> watchServices_;
    std::filesystem::path bestRun_;
    std::unique_ptr<ReplayPlayer> player_;
    std::optional<ReplayRecorder> keeper_;
    bool watchAsked_ = false;
    engine::sdl::SdlFrontend frontend_;
    std::unique_ptr<GameSession> session_;
    std::optional<TraceWriter> trace_;
    std::optional<RunSystems> systems_;
    std::optional<BenchMeter> meter_;
    Clock::time_point last_;
    double cpuSeconds_ = 0.0;
};

}  // namespace

int runWindowed(const Options& options) {
    const std::filesystem::path settingsDir =
        options.settingsDir.empty() ? engine::defaultDataDir() : std::filesystem::path(options.settingsDir);
    // The settings store's file and its backup (the record lives in both) are kept in localStorage too.
    engine::web::mountStorage({settingsDir, options.dataDir.empty() ? engine::defaultStateDir()
                                                                    : std::filesystem::path(options.dataDir)},
                              {settingsDir / "settings.json", settingsDir / "settings.json.bak"});
    engine::atomic_file::setReplacedHook(&engine::web::syncStorage);
    // A second tab's settings store finds the folder locked, as a second game on the desktop does.
    engine::atomic_file::setLockedElsewhereHook([] { return !engine::web::ownsGame(); });
    auto run = std::make_shared<WebRun>(options);
    engine::web::runFrameLoop([run] {
        const bool goesOn = run->frame();
        if (!goesOn) run->finish();
        return goesOn;
    });
    return 0;
}

}  // namespace app
