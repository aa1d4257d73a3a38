// The game in a browser page (the browser build's runWindowed): the same front end and session as the
// desktop window, driven by the browser's frame loop. Its state lives on the heap, since the browser's
// loop never returns to this function's frame. Settings and the analytics log live in browser storage,
// read before the game starts and written back after each save and when the page is hidden.
#include <chrono>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "app/autoplay/autoplay.h"
#include "app/bench/bench_report.h"
#include "app/game_hooks.h"
#include "app/game_session.h"
#include "app/platform_services.h"
#include "app/script/timeline_feeder.h"
#include "app/trace/trace_watcher.h"
#include "app/trace/trace_writer.h"
#include "app/windowed_runner.h"
#include "engine/backends/sdl/sdl_frontend.h"
#include "engine/backends/web/browser_page.h"
#include "engine/backends/web/device_motion.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/paths.h"
#include "engine/platform/settings_flush.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/ui_events.h"

namespace app {
namespace {

/// the on-screen control a gamepad's shoulder button holds down
constexpr const char* kPadHoldControl = "Flame";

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
        if (engine::web::pageHidden() != hidden_) {
            hidden_ = !hidden_;
            frontend_.setPaused(hidden_);
        }
        if (frontend_.paused()) {
            frontend_.pausedFrame();
            last_ = Clock::now();
            return !frontend_.quitRequested();
        }
        engine::Input& input = engine::input();
        engine::Vec3 tilt;
        if (input.platform() == engine::Platform::Other && engine::web::latestTilt(tilt)) {
            // A phone: from now on tilt steers, as on the phones the game was made for.
            input.setPlatform(engine::web::onIos() ? engine::Platform::IPhone : engine::Platform::Android);
            engine::log::info("input: device motion found, tilt steers");
        }
        const auto now = Clock::now();
        const double dt = options_.fixedDt ? options_.dt : std::chrono::duration<double>(now - last_).count();
        last_ = now;
        const auto cpuStart = Clock::now();
        session_->world.step(dt);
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

private:
    using Clock = std::chrono::steady_clock;

    bool start() {
        content::resetProcessState(options_.seed, {options_.width, options_.height});
        engine::web::startDeviceMotion();

        // The trace is there before the settings are read, so that it shows a damaged file being set aside.
        session_ = std::make_unique<GameSession>();
        engine::World& world = session_->world;
        if (options_.traceFile == "-") trace_.emplace(std::cout, world, options_.logLevel);
        services_.emplace(options_);
        engine::web::syncStorage();  // a damaged file set aside, or the backup put back, is kept too
        if (trace_) {
            trace_->attach(services_->settings());
            trace_->attach(services_->analytics());
        }
        engine::sdl::FrontendConfig config;
        config.window.width = options_.width;
        config.window.height = options_.height;
        config.window.resizable = true;   // the canvas follows the page
        config.pauseOnFocusLoss = false;  // the page's visibility pauses instead
        config.padHoldControl = kPadHoldControl;
        config.shippedFontAtlas = engine::shippedFile(kFontAtlasFile);
        if (!frontend_.open(config)) {
            std::cerr << "deadlane: no WebGL2 context could be made (see the log above)\n";
            return false;
        }
        connectGameHooks();
        session_->build();

        frontend_.attach(world);
        Timeline timeline;
        if (std::string error;
            !options_.inputFile.empty() && !loadTimeline(options_.inputFile, timeline, error))
            std::cerr << "deadlane: " << error << '\n';
        feeder_.emplace(std::move(timeline), engine::input(), /*startsInputFrame=*/false);
        pointer_.emplace(engine::input());
        world.addSystem(*feeder_);
        if (options_.autoplay) world.addSystem(bot_.emplace(session_->refs, engine::input(), options_.seed));
        world.addSystem(*pointer_);
        if (trace_) world.addSystem(watcher_.emplace(*trace_, session_->refs));
        settingsFlush_.emplace(services_->settings());
        world.addSystem(*settingsFlush_);
        meter_.emplace(300);
        last_ = Clock::now();
        return true;
    }

    Options options_;
    bool started_ = false;
    bool hidden_ = false;
    std::optional<PlatformServices> services_;
    engine::sdl::SdlFrontend frontend_;
    std::unique_ptr<GameSession> session_;
    std::optional<TraceWriter> trace_;
    std::optional<TimelineFeeder> feeder_;
    std::optional<engine::UiEvents> pointer_;
    std::optional<TraceWatcher> watcher_;
    std::optional<Autoplay> bot_;
    std::optional<engine::SettingsFlush> settingsFlush_;
    std::optional<BenchMeter> meter_;
    Clock::time_point last_;
    double cpuSeconds_ = 0.0;
};

}  // namespace

int runWindowed(const Options& options) {
    engine::web::mountStorage(
        {options.settingsDir.empty() ? engine::defaultDataDir() : std::filesystem::path(options.settingsDir),
         options.dataDir.empty() ? engine::defaultStateDir() : std::filesystem::path(options.dataDir)});
    engine::atomic_file::setReplacedHook(&engine::web::syncStorage);
    auto run = std::make_shared<WebRun>(options);
    engine::web::runFrameLoop([run] { return run->frame(); });
    return 0;
}

}  // namespace app
