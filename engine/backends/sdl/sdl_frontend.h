#pragma once
// The desktop front end as one frame-loop system: window and GL renderer, input (gamepads included), sound
// output and the pointer path to the interface's buttons. Attach it to a World before anything else that
// reads input.
//
// Pausing is the runner's to honour: while paused() it stops stepping the world and calls pausedFrame()
// instead, which keeps the window alive and shows the last frame under "PAUSED" with a Resume button and,
// while a run is on, a Quit-to-start button.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/backends/gl/gl_renderer.h"
#include "engine/backends/gl/render_scale.h"
#include "engine/backends/gl/scene_frame.h"
#include "engine/backends/gl/screenshot.h"
#include "engine/backends/openal/al_output.h"
#include "engine/backends/openal/audio_sync.h"
#include "engine/backends/sdl/gamepad_map.h"
#include "engine/backends/sdl/sdl_input.h"
#include "engine/backends/sdl/sdl_window.h"
#include "engine/object/system.h"
#include "engine/ui/ui_events.h"

namespace engine::sdl {

/// The pause overlay's buttons, in drawable pixels (origin bottom-left), for a screen of w x h.
struct PauseMenu {
    gl::UiRect resume, quit;
    static PauseMenu layout(int width, int height);
};

struct FrontendConfig {
    WindowConfig window;
    bool sound = true;
    bool pointerPath = true;      // touches press interface buttons (the game's own runner may do it instead)
    bool keepScreenAwake = true;  // no screen saver while the game runs
    std::string screenshotPath;   // written once, at `screenshotAt` seconds of unscaled time
    double screenshotAt = 0.0;
    bool pauseOnFocusLoss = true;  // and resume when the focus comes back
    bool escapePauses = true;      // Escape (or a gamepad's Start) pauses and resumes
    PadTuning pad;
    std::string padHoldControl;          // the on-screen control a shoulder button holds down; empty: none
    std::filesystem::path fontCacheDir;  // where the baked font atlas is kept; empty: bake every start
    /// share of the screen's resolution the 3D view draws at; 0 chooses it from the frame rate
    float renderScale = 0.0f;
    gl::RenderScaleTuning renderScaleTuning;
};

/// Milliseconds each part of opening took; the font atlas is made while the window opens.
struct OpenTimes {
    double window = 0.0;
    double fonts = 0.0;
    bool fontsCached = false;
    double renderer = 0.0;  // programs, meshes, textures
    double sound = 0.0;
};

class SdlFrontend : public System {
public:
    SdlFrontend();
    ~SdlFrontend() override;
    SdlFrontend(const SdlFrontend&) = delete;
    SdlFrontend& operator=(const SdlFrontend&) = delete;

    /// Opens the window, the renderer and the sound output. False (logged) without a usable GL context;
    /// sound never fails, it falls silent.
    bool open(const FrontendConfig& config);
    void close();
    void attach(World& world) { world.addSystem(*this); }
    void detach(World& world) { world.removeSystem(*this); }

    void beginFrame(World& world) override;
    void present(World& world) override;

    bool quitRequested() const { return quit_; }
    const OpenTimes& openTimes() const { return openTimes_; }

    bool paused() const { return paused_ != Pause::No; }
    /// Pausing lets go of every key, button and finger, in the frame that pauses.
    void setPaused(bool paused);
    /// One turn of the paused loop: waits a little for events, handles the window and the keys that resume,
    /// and redraws the last frame with the pause overlay.
    void pausedFrame();
    /// Draws the last frame dimmed under "PAUSED" into the back buffer, without showing it.
    void drawPaused();
    /// Whether the pause overlay offers to quit to the start screen (while a run is on).
    void setQuitOffered(bool offered) { quitOffered_ = offered; }
    /// True once after the player chose to quit from the pause overlay (which also resumes).
    bool takeQuitChoice() {
        const bool chosen = quitChosen_;
        quitChosen_ = false;
        return chosen;
    }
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
    float renderScale() const { return renderer_.renderScale(); }
    SdlWindow& window() { return window_; }
    openal::AlOutput& audio() { return audio_; }

private:
    enum class Pause { No, ByPlayer, ByFocus };
    void windowRequests();
    void pause(Pause why);
    static bool locateHold(void* self, glm::vec2& centre);

    SdlWindow window_;
    SdlInputPump pump_;
    RawInput raw_;
    gl::GlRenderer renderer_;
    gl::SceneFrameBuilder builder_;
    gl::FrameDesc frame_;
    gl::ScreenshotRequest screenshot_;
    openal::AlOutput audio_;
    openal::AudioSync audioSync_;
    std::unique_ptr<UiEvents> pointer_;
    PadTuning padTuning_;
    PadState padState_;
    std::string padHoldControl_;
    World* world_ = nullptr;  // during beginFrame, for the hold locator
    OpenTimes openTimes_;
    gl::RenderScaleGovernor scaleGovernor_;
    bool autoScale_ = true;
    std::optional<std::chrono::steady_clock::time_point> lastPresent_;
    Pause paused_ = Pause::No;
    bool releasePending_ = false;
    bool pauseOnFocusLoss_ = true;
    bool escapePauses_ = true;
    bool quitOffered_ = false;
    bool quitChosen_ = false;
    bool quit_ = false;
    bool screenshotFailed_ = false;
    bool open_ = false;
};

}  // namespace engine::sdl
