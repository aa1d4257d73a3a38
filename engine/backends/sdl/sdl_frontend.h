#pragma once
// The desktop front end as one frame-loop system: window and GL renderer, input (gamepads included) and
// sound output. Attach it to a World before anything else that reads input; the interface's pointer path
// (UiEvents) is the runner's, after it.
//
// Pausing is the runner's to honour: while paused() it stops stepping the world and calls pausedFrame()
// instead, which keeps the window alive and shows the last frame under "PAUSED" with a Resume button and,
// while a run or the training is on, a Quit-to-start button.

#include <string>
#include <utility>

#include "engine/backends/gl/gl_renderer.h"
#include "engine/backends/gl/scene_frame.h"
#include "engine/backends/gl/screenshot.h"
#include "engine/backends/sdl/frontend_audio.h"
#include "engine/backends/sdl/frontend_config.h"
#include "engine/backends/sdl/frontend_pad.h"
#include "engine/backends/sdl/pause_menu.h"
#include "engine/backends/sdl/pause_policy.h"
#include "engine/backends/sdl/render_scale_control.h"
#include "engine/backends/sdl/sdl_input.h"
#include "engine/backends/sdl/sdl_window.h"
#include "engine/object/system.h"

namespace engine::sdl {

class SdlFrontend : public System {
public:
    SdlFrontend() = default;
    ~SdlFrontend() override;
    SdlFrontend(const SdlFrontend&) = delete;
    SdlFrontend& operator=(const SdlFrontend&) = delete;

    /// Opens the window, the renderer and the sound output. False (logged) without a usable GL context;
    /// sound never fails, it falls silent.
    bool open(const FrontendConfig& config);
    void close();
    void attach(World& world) { world.addSystem(*this); }
    /// Taken off a world, the front end forgets its sounds: the next world it is attached to is another.
    void detach(World& world) {
        world.removeSystem(*this);
        audio_.forget();
    }

    void beginFrame(World& world) override;
    void present(World& world) override;

    bool quitRequested() const { return quit_; }
    const OpenTimes& openTimes() const { return openTimes_; }

    bool paused() const { return pause_.paused(); }
    /// Pausing lets go of every key, button and finger, in the frame that pauses.
    void setPaused(bool paused);
    /// One turn of the paused loop: waits a little for events, handles the window and the keys that resume,
    /// and redraws the last frame with the pause overlay.
    void pausedFrame();
    /// Draws the last frame dimmed under "PAUSED" into the back buffer, without showing it.
    void drawPaused();
    /// Whether the pause overlay offers to quit to the start screen (while a run is on).
    void setQuitOffered(bool offered) { pause_.setQuitOffered(offered); }
    /// True once after the player chose to quit from the pause overlay (which also resumes).
    bool takeQuitChoice() { return pause_.takeQuitChoice(); }
    /// Off: the devices no longer reach the game's input (a replay plays its own input); what the player
    /// does then shows only as playerActed(). The window, pausing and quitting work as ever.
    void setInputFed(bool fed) { inputFed_ = fed; }
    /// While the input is not fed: a key, a mouse button or a finger went down since the last call
    /// (Escape, which pauses, aside).
    bool takePlayerActed() { return std::exchange(acted_, false); }
    /// A line across the top of the screen over the game's interface; empty for none.
    void setBanner(std::string text) { banner_ = std::move(text); }
    /// The frames stepped are not drawn nor heard (a replay stepping through to the part it shows).
    void setPresenting(bool presenting) { presenting_ = presenting; }
    void requestScreenshot(std::string path, double atSeconds) { screenshot_ = {std::move(path), atSeconds}; }
    bool screenshotPending() const { return screenshot_.pending(); }
    /// The requested screenshot was due and could not be written (logged).
    bool screenshotFailed() const { return screenshotFailed_; }

    gl::EnvironmentDesc& environment() { return frame_.environment; }
    gl::SceneFrameTuning& sceneTuning() { return builder_.tuning; }
    const gl::FrameDesc& lastFrame() const { return frame_; }
    const gl::RenderStats& stats() const { return renderer_.statsLastFrame(); }
    gl::GlRenderer& renderer() { return renderer_; }
    /// The render scale the next frame draws at (see FrontendConfig::renderScale).
    float renderScale() const { return scale_.scale(renderer_); }
    SdlWindow& window() { return window_; }
    openal::AlOutput& audio() { return audio_.output(); }

private:
    void windowRequests();
    void updatePixelRatio();

    SdlWindow window_;
    SdlInputPump pump_;
    RawInput raw_;
    gl::GlRenderer renderer_;
    gl::SceneFrameBuilder builder_;
    gl::FrameDesc frame_;
    gl::ScreenshotRequest screenshot_;
    FrontendAudio audio_;
    FrontendPad pad_;
    PausePolicy pause_;
    RenderScaleControl scale_;
    OpenTimes openTimes_;
    int framesShown_ = 0;  // counted up to 2: the renderer warms up before the second
    std::string banner_;
    bool quit_ = false;
    bool inputFed_ = true;
    bool acted_ = false;
    bool presenting_ = true;
    bool screenshotFailed_ = false;
    bool soundPending_ = false;  // the sound is opened after the first frame (the browser build)
    bool open_ = false;
};

}  // namespace engine::sdl
