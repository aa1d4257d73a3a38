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
            step_ = step_ - 1;
            settle_ = 0.0;
            return scale();
        }
    }
    if (fps < tuning_.targetFps) {
        if (step_ < last && downWait_ <= 0.0) {
            next = step_ + 1;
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
