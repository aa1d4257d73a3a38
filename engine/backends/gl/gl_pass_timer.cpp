/*
 * Times the passes of a frame on the GPU without stalling for results. beginFrame folds finished
 * frames into the running means and takes the next of the kDepth query sets; begin and end bracket
 * passes, and endFrame marks the set as awaiting answers. Outside a frame, or while disabled,
 * begin does nothing. A frame enters the means only once each pass it used has been answered.
 */
#include "engine/backends/gl/gl_pass_timer.h"

namespace engine::gl {

const char* renderPassName(RenderPass pass) {
    switch (pass) {
        case RenderPass::Opaque:
            return "opaque";
        case RenderPass::Sky:
            return "sky";
        case RenderPass::Blended:
            return "blended meshes";
        case RenderPass::Flares:
            return "flare tests";
        case RenderPass::Effects:
            return "effects";
        case RenderPass::Upscale:
            return "upscale";
        case RenderPass::Overlay:
            return "overlay";
        case RenderPass::Count:
            break;
    }
    return "?";
}

double PassTimes::total() const {
    double sum = 0.0;
    for (double ms : milliseconds) sum += ms;
    return sum;
}

// Timer queries are desktop OpenGL's (3.3); a GL ES build has no GL_TIME_ELAPSED and measures nothing.
#if defined(GL_TIME_ELAPSED)
constexpr bool kHaveTimerQueries = true;
#else
constexpr bool kHaveTimerQueries = false;
#endif

void GlPassTimer::setEnabled(bool on) {
    if (on == enabled_) return;
    if (!on) {
        destroy();
        return;
    }
    // Returns with enabled_ still false where timing is not possible, so enabled() tells whether
    // the request took effect.
    if (!kHaveTimerQueries || gl::kGles || !gl::contextIsExpectedKind() || gl::contextVersion() < 33) return;
    for (FrameQueries& f : frames_) glGenQueries(kRenderPassCount, f.queries.data());
    enabled_ = true;
}

void GlPassTimer::destroy() {
    // Query names exist only while enabled_ is true. times_ is left alone, so the figures outlast
    // switching off.
    if (enabled_)
        for (FrameQueries& f : frames_) glDeleteQueries(kRenderPassCount, f.queries.data());
    frames_ = {};
    enabled_ = false;
    inFrame_ = false;
    open_ = -1;
}

void GlPassTimer::collect() {
    for (FrameQueries& f : frames_) {
        if (!f.pending) continue;
        bool ready = true;
        for (int p = 0; p < kRenderPassCount && ready; ++p) {
            // A pass that was not begun has no result to wait for. One unanswered pass holds back
            // its whole frame, which is tried again at the next collect.
            if (!f.used[p]) continue;
            GLuint available = 0;
            glGetQueryObjectuiv(f.queries[p], GL_QUERY_RESULT_AVAILABLE, &available);
            ready = available != 0;
        }
        if (!ready) continue;
        const double n = double(times_.frames);
        for (int p = 0; p < kRenderPassCount; ++p) {
            double ms = 0.0;
#if defined(GL_TIME_ELAPSED)
            if (f.used[p]) {
                GLuint64 ns = 0;
                glGetQueryObjectui64v(f.queries[p], GL_QUERY_RESULT, &ns);
                ms = double(ns) * 1e-6;
            }
#endif
            // Running mean, with 0 for an unused pass: a mean of 2 ms over 3 frames and a new 6 ms
            // give (2 * 3 + 6) / 4 = 3 ms.
            times_.milliseconds[p] = (times_.milliseconds[p] * n + ms) / (n + 1.0);
        }
        times_.frames++;
        f.pending = false;
    }
}

void GlPassTimer::beginFrame() {
    if (!enabled_) return;
    collect();
    // A frame whose answers have not come in after kDepth frames is dropped rather than waited for.
    current_ = (current_ + 1) % kDepth;
    frames_[current_].pending = false;
    frames_[current_].used = {};
    inFrame_ = true;
}

void GlPassTimer::endFrame() {
    if (!enabled_ || !inFrame_) return;
    // Closes a pass left open, since its query must end before its result can be asked for.
    end();
    frames_[current_].pending = true;
    inFrame_ = false;
}

void GlPassTimer::begin(RenderPass pass) {
    if (!enabled_ || !inFrame_) return;
    // Beginning a pass ends the one before it, because only one elapsed-time query can be active.
    end();
    const int p = int(pass);
    FrameQueries& f = frames_[current_];
    // Beginning the same query again would overwrite its first measurement, so the repeat goes
    // untimed.
    if (f.used[p]) return;  // a pass measured once a frame
#if defined(GL_TIME_ELAPSED)
    glBeginQuery(GL_TIME_ELAPSED, f.queries[p]);
#endif
    f.used[p] = true;
    open_ = p;
}

void GlPassTimer::end() {
    if (open_ < 0) return;
#if defined(GL_TIME_ELAPSED)
    glEndQuery(GL_TIME_ELAPSED);
#endif
    open_ = -1;
}

}  // namespace engine::gl
