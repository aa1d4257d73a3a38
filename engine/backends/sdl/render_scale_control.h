#pragma once
// The 3D view's render scale from the frame rate, or held fixed: the real time from one shown frame to the
// next steers it, whatever time the world steps.

#include <chrono>
#include <optional>

#include "engine/backends/gl/render_scale.h"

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

private:
    gl::RenderScaleGovernor governor_;
    bool automatic_ = true;
    std::optional<std::chrono::steady_clock::time_point> lastPresent_;
};

}  // namespace engine::sdl
