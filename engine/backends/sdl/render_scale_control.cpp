#include "engine/backends/sdl/render_scale_control.h"

#include <cmath>
#include <string>

#include "engine/backends/gl/gl_renderer.h"
#include "engine/core/log.h"

namespace engine::sdl {

void RenderScaleControl::reset(float fixedScale, const gl::RenderScaleTuning& tuning,
                               gl::GlRenderer& renderer) {
    automatic_ = !(fixedScale > 0.f);
    governor_ = gl::RenderScaleGovernor(tuning);
    renderer.setRenderScale(automatic_ ? governor_.scale() : fixedScale);
    lastPresent_.reset();
}

void RenderScaleControl::presented(gl::GlRenderer& renderer) {
    const auto now = std::chrono::steady_clock::now();
    if (automatic_ && lastPresent_) {
        const float before = renderer.renderScale();
        const float scale = governor_.frame(std::chrono::duration<double>(now - *lastPresent_).count());
        if (scale != before) {
            renderer.setRenderScale(scale);
            log::info("render scale " + std::to_string(int(std::lround(scale * 100.f))) + "% (was " +
                      std::to_string(int(std::lround(before * 100.f))) + "%)");
        }
    }
    lastPresent_ = now;
}

}  // namespace engine::sdl
