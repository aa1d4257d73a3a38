#include "engine/core/time.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {

void Time::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.f) {
        log::error("Time scale refused: " + std::to_string(scale));
        return;
    }
    timeScale_ = scale;
}

void Time::setFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.f) {
        log::error("Physics step refused: " + std::to_string(seconds));
        return;
    }
    fixedDeltaTime_ = seconds;
}

void Time::beginFrame(double realDeltaSeconds, double maximumDeltaTime) {
    if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds < 0) realDeltaSeconds = 0;
    unscaledDeltaTime_ = realDeltaSeconds < maximumDeltaTime ? realDeltaSeconds : maximumDeltaTime;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    realTime_ += unscaledDeltaTime_;
    ++frame_;
}

}  // namespace engine
