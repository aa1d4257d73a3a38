#pragma once
// The browser build's render scale: the page's canvas drawn at a share of the device's pixels, which the
// browser stretches to the canvas's place as it composites the page. On a phone's screen of three device
// pixels to a CSS pixel that is where the frame's cost goes (every pass, the overlay's too, and the
// browser's own copy of the canvas), not only in the 3D view. SDL sets the canvas to the full device
// resolution whenever the page resizes, so the share is put back before each frame. The desktop has no
// canvas: there this does nothing.

#include "engine/backends/gl/render_scale.h"

namespace engine::sdl {

class SdlWindow;

class CanvasScale {
public:
    /// The share of the device's pixels the canvas is drawn at from the next frame (1: all of them).
    void set(float scale) { scale_ = scale; }
    float scale() const { return scale_; }
    /// Before each frame reads the drawable size: puts the share back where the canvas lost it.
    void keep(const SdlWindow& window);

private:
    float scale_ = 1.f;
    bool applied_ = false;  // the canvas was set below the device's resolution
};

/// Whether this build draws into a browser page's canvas (the render scale then scales the canvas).
constexpr bool kScalesCanvas =
#ifdef __EMSCRIPTEN__
    true;
#else
    false;
#endif

/// The render scale's steps for a canvas: far lower than the desktop's, as a phone's page starts at two or
/// three device pixels a CSS pixel (the lowest here, a third, draws one to one at three).
inline gl::RenderScaleTuning canvasScaleTuning() {
    gl::RenderScaleTuning t;
    t.steps = {1.f, 0.75f, 0.55f, 0.42f, 0.34f};
    return t;
}

}  // namespace engine::sdl
