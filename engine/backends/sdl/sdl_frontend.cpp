#include "engine/backends/sdl/sdl_frontend.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include <SDL.h>

#include "engine/backends/sdl/input_feed.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/object/world.h"
#include "engine/render/screen.h"

namespace engine::sdl {
namespace {

#ifndef __EMSCRIPTEN__
/// milliseconds the paused loop waits for an event before it draws again
constexpr int kPausedWaitMs = 100;
#endif
constexpr glm::vec4 kPauseDim{0.0f, 0.0f, 0.0f, 0.6f};
/// the word's height in screen heights
constexpr float kPauseTextSize = 0.14f;

/// button sizes and the gap between them, in screen heights
constexpr float kPauseButtonW = 0.5f, kPauseButtonH = 0.13f, kPauseButtonGap = 0.04f;
constexpr glm::vec4 kPauseButton{0.08f, 0.08f, 0.12f, 0.92f};
constexpr glm::vec4 kPauseAccent{1.0f, 0.55f, 0.12f, 1.0f};

void addButton(std::vector<gl::UiElement>& ui, const gl::UiRect& rect, const char* text, glm::vec4 fill,
               float height) {
    gl::UiElement face = gl::UiElement::makeShape(rect, fill, gl::UiShape::RoundedRect);
    face.cornerRadius = rect.height * 0.25f;
    ui.push_back(face);
    gl::TextStyle style;
    style.size = 0.055f * height;
    style.face = gl::FontFace::Bold;
    style.hAlign = gl::HAlign::Center;
    style.vAlign = gl::VAlign::Middle;
    style.outlineWidth = 0.0f;
    ui.push_back(gl::UiElement::makeText(rect, text, style));
}

void addPauseOverlay(std::vector<gl::UiElement>& ui, int width, int height, bool quit) {
    const gl::UiRect screen{0.0f, 0.0f, float(width), float(height)};
    ui.push_back(gl::UiElement::makeShape(screen, kPauseDim));
    gl::TextStyle style;
    style.size = kPauseTextSize * float(height);
    style.face = gl::FontFace::Bold;
    style.hAlign = gl::HAlign::Center;
    style.vAlign = gl::VAlign::Middle;
    style.outlineWidth = 0.0f;
    const gl::UiRect title{0.0f, float(height) * 0.62f, float(width), float(height) * 0.25f};
    ui.push_back(gl::UiElement::makeText(title, "PAUSED", style));
    const PauseMenu menu = PauseMenu::layout(width, height);
    addButton(ui, menu.resume, "RESUME", kPauseAccent, float(height));
    if (quit) addButton(ui, menu.quit, "QUIT TO START", kPauseButton, float(height));
}

bool inside(const gl::UiRect& r, glm::vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace

PauseMenu PauseMenu::layout(int width, int height) {
    const float h = float(height), w = std::min(kPauseButtonW * h, float(width) * 0.9f);
    const float bh = kPauseButtonH * h, x = (float(width) - w) * 0.5f;
    PauseMenu m;
    m.resume = {x, h * 0.5f - bh * 0.5f, w, bh};
    m.quit = {x, m.resume.y - kPauseButtonGap * h - bh, w, bh};
    return m;
}

SdlFrontend::SdlFrontend() : audioSync_(audio_) {}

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
#ifndef __EMSCRIPTEN__
    fonts.join();
#endif
    openTimes_.fontsCached = renderer_.fonts().fromCache();
    if (!opened) return false;
    const auto rendererStart = Clock::now();
    if (!renderer_.init()) {
        window_.close();
        return false;
    }
    openTimes_.renderer = ms(rendererStart);
    SdlWindow::setScreensaverAllowed(!config.keepScreenAwake);
    pump_.open();
    const auto soundStart = Clock::now();
    if (config.sound) audio_.open();
    openTimes_.sound = ms(soundStart);
    if (config.pointerPath) pointer_ = std::make_unique<UiEvents>(input());
    if (!config.screenshotPath.empty()) requestScreenshot(config.screenshotPath, config.screenshotAt);
    autoScale_ = !(config.renderScale > 0.0f);
    scaleGovernor_ = gl::RenderScaleGovernor(config.renderScaleTuning);
    renderer_.setRenderScale(autoScale_ ? scaleGovernor_.scale() : config.renderScale);
    lastPresent_.reset();
    padTuning_ = config.pad;
    padState_ = {};
    padHoldControl_ = config.padHoldControl;
    pauseOnFocusLoss_ = config.pauseOnFocusLoss;
    escapePauses_ = config.escapePauses;
    paused_ = Pause::No;
    releasePending_ = false;
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    Screen::set(w, h);
    quit_ = false;
    open_ = true;
    return true;
}

void SdlFrontend::close() {
    if (!open_) return;
    audioSync_.clear();
    audio_.close();
    pump_.close();
    renderer_.shutdown();  // while its context still exists
    window_.close();
    SdlWindow::setScreensaverAllowed(true);
    pointer_.reset();
    open_ = false;
}

void SdlFrontend::windowRequests() {
    if (raw_.toggleFullscreen) window_.toggleFullscreen();
    quit_ = quit_ || raw_.quitRequested;
}

void SdlFrontend::pause(Pause why) {
    if (paused_ == Pause::No)
        log::info(why == Pause::ByFocus ? "paused: the window lost the focus" : "paused");
    paused_ = why;
    releasePending_ = true;
    audio_.setMasterVolume(0.0f);
}

void SdlFrontend::setPaused(bool paused) {
    if (paused) {
        pause(Pause::ByPlayer);
        return;
    }
    if (paused_ != Pause::No) log::info("resumed");
    paused_ = Pause::No;
    audio_.setMasterVolume(1.0f);
}

bool SdlFrontend::locateHold(void* self, glm::vec2& centre) {
    const auto* front = static_cast<const SdlFrontend*>(self);
    if (!front->world_) return false;
    const glm::vec2 screen(float(front->raw_.drawableWidth), float(front->raw_.drawableHeight));
    return UiEvents::centerOf(*front->world_, front->padHoldControl_, screen, centre);
}

void SdlFrontend::beginFrame(World& world) {
    if (!open_) return;
    pump_.pump(window_, raw_);
    windowRequests();
    if (raw_.pausePressed && escapePauses_)
        pause(Pause::ByPlayer);
    else if (raw_.focusLost && pauseOnFocusLoss_)
        pause(Pause::ByFocus);
    Screen::set(raw_.drawableWidth, raw_.drawableHeight);
    if (releasePending_) {
        // The game sees every key and finger let go in the frame that pauses, not stuck until after it.
        pump_.releaseEverything(raw_);
        releasePad(padTuning_, padState_, raw_);
        releasePending_ = false;
    } else {
        PadFrame pad;
        pad.dt = world.time().unscaledDeltaTime();
        pad.screen = glm::vec2(float(raw_.drawableWidth), float(raw_.drawableHeight));
        if (!padHoldControl_.empty()) {
            pad.locateHold = &SdlFrontend::locateHold;
            pad.context = this;
        }
        world_ = &world;
        mapPad(raw_.pad, pad, padTuning_, padState_, raw_);
        world_ = nullptr;
    }
    feedInput(raw_, input());
    if (pointer_) pointer_->beginFrame(world);
}

void SdlFrontend::present(World& world) {
    if (!open_) return;
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    builder_.build(world, glm::vec2(float(w), float(h)), frame_);
    renderer_.render(frame_, w, h);
    if (screenshot_.due(world.time().realTime()))
        screenshotFailed_ = !screenshot_.takeIfDue(world.time().realTime(), renderer_, w, h);
    window_.swap();
    audioSync_.sync(world, world.time().unscaledDeltaTime());
    // The real time from one shown frame to the next, whatever time the world steps.
    const auto now = std::chrono::steady_clock::now();
    if (autoScale_ && lastPresent_) {
        const float before = renderer_.renderScale();
        const float scale = scaleGovernor_.frame(std::chrono::duration<double>(now - *lastPresent_).count());
        if (scale != before) {
            renderer_.setRenderScale(scale);
            log::info("render scale " + std::to_string(int(std::lround(scale * 100.0f))) + "% (was " +
                      std::to_string(int(std::lround(before * 100.0f))) + "%)");
        }
    }
    lastPresent_ = now;
}

void SdlFrontend::pausedFrame() {
    if (!open_) return;
    lastPresent_.reset();  // the paused time is no frame of the game's
#ifndef __EMSCRIPTEN__
    SDL_WaitEventTimeout(nullptr, kPausedWaitMs);  // the browser paces its own frames
#endif
    pump_.pump(window_, raw_, PumpMode::Paused);
    windowRequests();
    if ((raw_.pausePressed && escapePauses_) || (raw_.focusGained && paused_ == Pause::ByFocus)) {
        setPaused(false);
        return;
    }
    if (raw_.pausedTap) {
        const PauseMenu menu = PauseMenu::layout(raw_.drawableWidth, raw_.drawableHeight);
        const bool quit = quitOffered_ && inside(menu.quit, raw_.pausedTapAt);
        if (quit || inside(menu.resume, raw_.pausedTapAt)) {
            quitChosen_ = quit;
            setPaused(false);
            return;
        }
    }
    drawPaused();
    window_.swap();
}

void SdlFrontend::drawPaused() {
    if (!open_) return;
    int w = 0, h = 0;
    window_.drawableSize(w, h);
    const std::size_t own = frame_.ui.size();
    addPauseOverlay(frame_.ui, w, h, quitOffered_);
    renderer_.render(frame_, w, h);
    frame_.ui.resize(own);
}

}  // namespace engine::sdl
