#pragma once
// The 3D view's render scale from the frame rate, or held fixed: the real time from one shown frame to the
// next steers it, whatever time the world steps. In a browser the scale is the canvas's (CanvasScale): the
// renderer draws the whole canvas at full size.

#include <chrono>
#include <optional>

#include "engine/backends/gl/render_scale.h"
#include "engine/backends/sdl/canvas_scale.h"

namespace engine::gl {
class GlRenderer;
}

namespace engine::sdl {

class RenderScaleControl {
public:
    /// A scale above 0 holds; 0 starts the governor afresh. Sets the renderer's scale.
    void reset(float fixedScale, const gl::RenderScaleTuning& tuning, gl::GlRenderer& renderer);
    /// After each shown frame: feeds its time to the governor and changes the renderer's scale (logged).
    void presented(gl::GlRenderer& renderer);
    /// The time until the next shown frame is no frame of the game's (a pause).
    void interrupt() { lastPresent_.reset(); }
    /// Before each frame reads the drawable size: the canvas at its scale (in a browser).
    void keepCanvas(const SdlWindow& window) { canvas_.keep(window); }
    /// The scale the next frame draws at, the canvas's in a browser.
    float scale(const gl::GlRenderer& renderer) const;

private:
    void apply(gl::GlRenderer& renderer, float scale);

    gl::RenderScaleGovernor governor_;
    CanvasScale canvas_;
    bool automatic_ = true;
    std::optional<std::chrono::steady_clock::time_point> lastPresent_;
};

}  // namespace engine::sdl
