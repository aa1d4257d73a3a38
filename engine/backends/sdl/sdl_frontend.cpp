#include "engine/backends/sdl/sdl_frontend.h"

#include "engine/backends/sdl/input_feed.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/object/world.h"
#include "engine/render/screen.h"

namespace engine::sdl {

SdlFrontend::SdlFrontend() : audioSync_(audio_) {}

SdlFrontend::~SdlFrontend() {
    close();
}

bool SdlFrontend::open(const FrontendConfig& config) {
    close();
    if (!window_.open(config.window)) return false;
    if (!renderer_.init()) {
        window_.close();
        return false;
    }
    SdlWindow::setScreensaverAllowed(!config.keepScreenAwake);
    pump_.open();
    if (config.sound) audio_.open();
    if (config.pointerPath) pointer_ = std::make_unique<UiEvents>(input());
    if (!config.screenshotPath.empty()) requestScreenshot(config.screenshotPath, config.screenshotAt);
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

void SdlFrontend::beginFrame(World& world) {
    if (!open_) return;
    pump_.pump(window_, raw_);
    if (raw_.toggleFullscreen) window_.toggleFullscreen();
    quit_ = quit_ || raw_.quitRequested;
    Screen::set(raw_.drawableWidth, raw_.drawableHeight);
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

}  // namespace engine::sdl
