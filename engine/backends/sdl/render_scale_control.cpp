/*
 * Measures the real time from one shown frame to the next and turns it into the scale the next
 * frame draws at. reset comes first and picks a fixed scale or a fresh governor; presented then
 * runs after each shown frame, and apply sends the result to the canvas or to the renderer,
 * whichever kScalesCanvas selects. An empty lastPresent_ means no interval to judge, so the first
 * frame after a reset or interrupt only starts the clock.
 */
#include "engine/backends/sdl/render_scale_control.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/backends/gl/gl_renderer.h"
#include "engine/core/log.h"

namespace engine::sdl {

void RenderScaleControl::reset(float fixedScale, const gl::RenderScaleTuning& tuning,
                               gl::GlRenderer& renderer) {
    // Negated so that a NaN counts as automatic, just as 0 and negative values do.
    automatic_ = !(fixedScale > 0.f);
    governor_ = gl::RenderScaleGovernor(tuning);
    apply(renderer, automatic_ ? governor_.scale() : fixedScale);
    lastPresent_.reset();
}

void RenderScaleControl::apply(gl::GlRenderer& renderer, float scale) {
    if (kScalesCanvas) {
        canvas_.set(scale);
        // The canvas already carries the scale; a second one here would shrink the view twice.
        renderer.setRenderScale(1.f);
    } else {
        renderer.setRenderScale(scale);
    }
}

float RenderScaleControl::scale(const gl::GlRenderer& renderer) const {
    return kScalesCanvas ? canvas_.scale() : renderer.renderScale();
}

void RenderScaleControl::presented(gl::GlRenderer& renderer) {
    const auto now = std::chrono::steady_clock::now();
    if (automatic_ && lastPresent_) {
        const float before = scale(renderer);
        const float next = governor_.frame(std::chrono::duration<double>(now - *lastPresent_).count());
        if (next != before) {
            apply(renderer, next);
            // a change comes in the middle of play: the line is made on the stack
            char line[48];
            const int n = std::snprintf(line, sizeof line, "render scale %ld%% (was %ld%%)",
                                        std::lround(next * 100.f), std::lround(before * 100.f));
            // snprintf returns the length it wanted, not what fitted, so the view is capped at the
            // 47 characters the buffer can hold.
            if (n > 0) log::info(std::string_view(line, std::min(size_t(n), sizeof line - 1)));
        }
    }
    lastPresent_ = now;
}

}  // namespace engine::sdl
