#include "engine/backends/gl/render_scale.h"

#include <algorithm>
#include <cmath>

namespace engine::gl {

void RenderScaleGovernor::reset() {
    *this = RenderScaleGovernor(tuning_);
}

float RenderScaleGovernor::frame(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0.0) return scale();
    retryWait_ = std::max(0.0, retryWait_ - seconds);
    downWait_ = std::max(0.0, downWait_ - seconds);
    if (settle_ < tuning_.settleSeconds) {
        settle_ += seconds;
        return scale();
    }
    windowTime_ += seconds;
    windowFrames_++;
    windowHitch_ = windowHitch_ || seconds >= tuning_.hitchSeconds;
    if (windowTime_ < tuning_.windowSeconds) return scale();

    const double fps = double(windowFrames_) / windowTime_;
    const bool judged = !windowHitch_;
    windowTime_ = 0.0;
    windowFrames_ = 0;
    windowHitch_ = false;
    if (!judged) return scale();
    const int last = int(tuning_.steps.size()) - 1;
    int next = step_;
    if (fpsBeforeDown_ > 0.0) {
        // the first judgement after a step down: keep it only if it paid
        const bool paid = fps >= fpsBeforeDown_ * double(tuning_.minGain);
        fpsBeforeDown_ = 0.0;
        if (!paid) {
            downWait_ = tuning_.fruitlessDelaySeconds;
            retryWait_ = 0.0;
            lastWasUp_ = false;
            step_ = stepBeforeDown_;
            settle_ = 0.0;
            return scale();
        }
    }
    if (fps < tuning_.targetFps) {
        if (step_ < last && downWait_ <= 0.0) {
            // as far down as the pixel estimate says the target needs (it promises the most a step can
            // give, so the jump falls short rather than too far), one step at the least
            next = step_ + 1;
            const double now = double(tuning_.steps[size_t(step_)]);
            while (next < last) {
                const double share = now / double(tuning_.steps[size_t(next)]);
                if (fps * share * share >= double(tuning_.targetFps)) break;
                ++next;
            }
            stepBeforeDown_ = step_;
            fpsBeforeDown_ = fps;
        }
        // the step up just taken did not hold: wait before the next try, longer after each such try
        if (lastWasUp_) {
            if (retryDelay_ <= 0.0) retryDelay_ = tuning_.retryDelaySeconds;
            retryWait_ = retryDelay_;
            retryDelay_ = std::min(retryDelay_ * 2.0, double(tuning_.maxRetryDelaySeconds));
        }
        lastWasUp_ = false;
    } else {
        if (lastWasUp_) retryDelay_ = 0.0;  // it held
        lastWasUp_ = false;
        if (step_ > 0 && retryWait_ <= 0.0) {
            const double share =
                double(tuning_.steps[size_t(step_)]) / double(tuning_.steps[size_t(step_ - 1)]);
            const bool surely = fps * share * share >= double(tuning_.targetFps * tuning_.raiseMargin);
            if (surely || fps >= double(tuning_.targetFps * tuning_.tryMargin)) {
                next = step_ - 1;
                lastWasUp_ = true;
            }
        }
    }
    if (next != step_) {
        step_ = next;
        settle_ = 0.0;
    }
    return scale();
}

}  // namespace engine::gl
