/*
 * Resizes the browser's canvas to a share of the device's pixels, and compiles to an empty method
 * elsewhere.
 */
#include "engine/backends/sdl/canvas_scale.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/sdl/sdl_window.h"
#endif

namespace engine::sdl {

#ifdef __EMSCRIPTEN__
void CanvasScale::keep(const SdlWindow& window) {
    // Back at full scale, applied_ is still true for one more call, which restores the full size
    // and clears it.
    if (!window.isOpen() || (scale_ >= 1.f && !applied_)) return;
    int cssW = 0, cssH = 0;
    window.windowSize(cssW, cssH);
    // as SDL sizes the canvas for a high-density screen, times the share
    const double ratio = emscripten_get_device_pixel_ratio() * double(std::min(scale_, 1.f));
    const int w = std::max(1, int(double(cssW) * ratio));
    const int h = std::max(1, int(double(cssH) * ratio));
    int now = 0, nowH = 0;
    emscripten_get_canvas_element_size("#canvas", &now, &nowH);
    // Setting a canvas's size wipes its contents, even to the same size.
    if (now != w || nowH != h) emscripten_set_canvas_element_size("#canvas", w, h);
    applied_ = scale_ < 1.f;
}
#else
void CanvasScale::keep(const SdlWindow&) {}
#endif

}  // namespace engine::sdl
