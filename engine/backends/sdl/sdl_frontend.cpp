#include "engine/backends/sdl/sdl_frontend.h"

#include <chrono>
#include <thread>

#include <SDL.h>

#include "engine/backends/sdl/banner.h"
#include "engine/backends/sdl/input_feed.h"
#include "engine/backends/web/vibration.h"
#include "engine/input/input.h"
#include "engine/object/world.h"
#include "engine/platform/haptics.h"
#include "engine/render/screen.h"

namespace engine::sdl {
namespace {

#ifndef __EMSCRIPTEN__
/// milliseconds the paused loop waits for an event before it draws again
constexpr int kPausedWaitMs = 100;
#endif

}  // namespace

SdlFrontend::~SdlFrontend() {
    close();
}

bool SdlFrontend::open(const FrontendConfig& config) {
    close();
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point from) {
        return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    };
    openTimes_ = {};
    // the font atlas needs no GL: made (or read from its cache) while the window opens
    renderer_.setFontCacheDir(config.fontCacheDir);
    renderer_.setShippedFontAtlas(config.shippedFontAtlas);
    const auto start = Clock::now();
#ifdef __EMSCRIPTEN__
    renderer_.prepareFonts();  // no threads in the browser build
    openTimes_.fonts = ms(start);
#else
    std::thread fonts([this, &ms, start] {
        renderer_.prepareFonts();
        openTimes_.fonts = ms(start);
    });
#endif
    const bool opened = window_.open(config.window);
    openTimes_.window = ms(start);
    openTimes_.windowParts = window_.openTimes();
#ifndef __EMSCRIPTEN__
    fonts.join();
#endif
    openTimes_.fontsCached = renderer_.fonts().fromCache() || renderer_.fonts().fromShipped();
    if (!opened) return false;
    const auto rendererStart = Clock::now();
    if (!renderer_.init()) {
        window_.close();
        return false;
    }
    openTimes_.renderer = ms(rendererStart);
    SdlWindow::setScreensaverAllowed(!config.keepScreenAwake);
    pump_.open();
#ifdef __EMSCRIPTEN__
    // Opened once the first frame is shown: a page's sound starts only at the first tap anyway, and making
    // its contexts took a fifth of the page's start.
    soundPending_ = config.sound;
#else
    const auto soundStart = Clock::now();
    audio_.open(config.sound);
    openTimes_.sound = ms(soundStart);
#endif
    if (!config.screenshotPath.empty()) requestScreenshot(config.screenshotPath, config.screenshotAt);
    scale_.reset(config.renderScale, config.renderScaleTuning, renderer_);
    pad_.reset(config.pad, config.padHoldControl);
    pause_.reset(config.pauseOnFocusLoss, config.escapePauses);
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    Screen::set(w, h);
    updatePixelRatio();
    quit_ = false;
    open_ = true;
    framesShown_ = 0;
    // hits are felt on the pads that rumble and, in a phone's browser, as a vibration
    haptics().setDevice([this](const HapticPulse& p) {
        pump_.gamepads().rumble(p.strength, p.seconds);
        web::vibrate(p.seconds);
    });
    return true;
}

void SdlFrontend::close() {
    if (!open_) return;
    haptics().setDevice({});
    audio_.close();
    pump_.close();
    renderer_.shutdown();  // while its context still exists
    window_.close();
    SdlWindow::setScreensaverAllowed(true);
    open_ = false;
}

void SdlFrontend::updatePixelRatio() {
    // pixels per window point: 1 on most desktops, the device's pixel ratio in a browser
    int w = 0, h = 0, pw = 0, ph = 0;
    window_.windowSize(w, h);
    window_.drawableSize(pw, ph);
    if (h > 0 && ph > 0) Screen::setPixelRatio(float(ph) / float(h));
}

void SdlFrontend::windowRequests() {
    if (raw_.toggleFullscreen) {
        window_.toggleFullscreen();
        // the frame drawn next, and the touches laid out for it, take the new size at once
        const int w = raw_.drawableWidth, h = raw_.drawableHeight;
        window_.drawableSize(raw_.drawableWidth, raw_.drawableHeight);
        raw_.resized = raw_.resized || raw_.drawableWidth != w || raw_.drawableHeight != h;
    }
    quit_ = quit_ || raw_.quitRequested;
}

void SdlFrontend::setPaused(bool paused) {
    if (paused)
        pause_.pause(PausePolicy::Cause::Player);
    else
        pause_.resume();
    audio_.setPaused(paused);
}

void SdlFrontend::beginFrame(World& world) {
    if (!open_) return;
    scale_.keepCanvas(window_);
    pump_.pump(window_, raw_);
    windowRequests();
    if (pause_.runningFrame(raw_)) audio_.setPaused(true);
    Screen::set(raw_.drawableWidth, raw_.drawableHeight);
    updatePixelRatio();
    if (pause_.takeRelease()) {
        // The game sees every key and finger let go in the frame that pauses, not stuck until after it.
        pump_.releaseEverything(raw_);
        pad_.release(raw_);
    } else if (inputFed_) {
        pad_.map(world, world.time().unscaledDeltaTime(), raw_);
    }
    if (inputFed_) {
        feedInput(raw_, input());
        return;
    }
    input().beginFrame();
    for (const RawKey& k : raw_.keyEvents) acted_ = acted_ || (k.down && k.key != Key::Escape);
    for (const RawTouch& t : raw_.touches) acted_ = acted_ || t.phase == TouchPhase::Began;
}

void SdlFrontend::present(World& world) {
    if (!open_ || !presenting_) return;
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    if (framesShown_ == 1) {
        // the driver's lazily built programs, built once the first frame is on the screen, not before it
        renderer_.warmUp();
        if (soundPending_) audio_.open(true);
        soundPending_ = false;
        scale_.interrupt();
    }
    builder_.build(world, Vec2(float(w), float(h)), frame_);
    if (!banner_.empty()) addBanner(frame_.ui, w, h, banner_);
    renderer_.render(frame_, w, h);
    if (screenshot_.due(world.time().realTime()))
        screenshotFailed_ = !screenshot_.takeIfDue(world.time().realTime(), renderer_, w, h);
    window_.swap();
    audio_.sync(world, world.time().unscaledDeltaTime());
    scale_.presented(renderer_);
    if (framesShown_ < 2) ++framesShown_;
}

void SdlFrontend::pausedFrame() {
    if (!open_) return;
    scale_.interrupt();  // the paused time is no frame of the game's
#ifndef __EMSCRIPTEN__
    SDL_WaitEventTimeout(nullptr, kPausedWaitMs);  // the browser paces its own frames
#endif
    pump_.pump(window_, raw_, PumpMode::Paused);
    windowRequests();
    if (pause_.pausedFrame(raw_)) {
        audio_.setPaused(false);
        return;
    }
    drawPaused();
    window_.swap();
}

void SdlFrontend::drawPaused() {
    if (!open_) return;
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    const std::size_t own = frame_.ui.size();
    addPauseOverlay(frame_.ui, w, h, pause_.quitOffered());
    renderer_.render(frame_, w, h);
    frame_.ui.resize(own);
}

}  // namespace engine::sdl
