#include "engine/backends/sdl/sdl_frontend.h"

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

void addPauseOverlay(std::vector<gl::UiElement>& ui, int width, int height) {
    const gl::UiRect screen{0.0f, 0.0f, float(width), float(height)};
    ui.push_back(gl::UiElement::makeShape(screen, kPauseDim));
    gl::TextStyle style;
    style.size = kPauseTextSize * float(height);
    style.face = gl::FontFace::Bold;
    style.hAlign = gl::HAlign::Center;
    style.vAlign = gl::VAlign::Middle;
    style.outlineWidth = 0.0f;
    ui.push_back(gl::UiElement::makeText(screen, "PAUSED", style));
}

}  // namespace

SdlFrontend::SdlFrontend() : audioSync_(audio_) {}

SdlFrontend::~SdlFrontend() {
    close();
}

bool SdlFrontend::open(const FrontendConfig& config) {
    close();
    // the font atlas is the slowest part of the start and needs no GL: baked while the window opens
#ifdef __EMSCRIPTEN__
    renderer_.prepareFonts();  // no threads in the browser build
    const bool opened = window_.open(config.window);
#else
    std::thread fonts([this] { renderer_.prepareFonts(); });
    const bool opened = window_.open(config.window);
    fonts.join();
#endif
    if (!opened) return false;
    if (!renderer_.init()) {
        window_.close();
        return false;
    }
    SdlWindow::setScreensaverAllowed(!config.keepScreenAwake);
    pump_.open();
    if (config.sound) audio_.open();
    if (config.pointerPath) pointer_ = std::make_unique<UiEvents>(input());
    if (!config.screenshotPath.empty()) requestScreenshot(config.screenshotPath, config.screenshotAt);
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
    screenshot_.takeIfDue(world.time().realTime(), renderer_, w, h);
    window_.swap();
    audioSync_.sync(world, world.time().unscaledDeltaTime());
}

void SdlFrontend::pausedFrame() {
    if (!open_) return;
#ifndef __EMSCRIPTEN__
    SDL_WaitEventTimeout(nullptr, kPausedWaitMs);  // the browser paces its own frames
#endif
    pump_.pump(window_, raw_, PumpMode::Paused);
    windowRequests();
    if ((raw_.pausePressed && escapePauses_) || (raw_.focusGained && paused_ == Pause::ByFocus)) {
        setPaused(false);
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
    addPauseOverlay(frame_.ui, w, h);
    renderer_.render(frame_, w, h);
    frame_.ui.resize(own);
}

}  // namespace engine::sdl
