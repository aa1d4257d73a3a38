/*
 * Keeps the frame clock: beginFrame turns one real frame time into capped, scaled and summed
 * seconds, and the setters reject settings that are out of range.
 */
#include "engine/core/time.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {

double decimalValue(float value) {
    char text[32];
    // to_chars writes the shortest text that reads back as the same float, so 0.05f becomes
    // "0.05", which then parses to the double nearest 0.05.
    const auto written = std::to_chars(text, text + sizeof text, value);
    double d = value;
    std::from_chars(text, written.ptr, d);
    return d;
}

void Time::setTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.f) {
        log::error("Time scale refused: " + std::to_string(scale));
        return;
    }
    // whole numbers of physics steps then fit whole numbers of frames (0.05 x 1/60 s against 0.002 s)
    timeScale_ = decimalValue(scale);
}

void Time::setFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.f) {
        log::error("Physics step refused: " + std::to_string(seconds));
        return;
    }
    fixedDeltaTime_ = decimalValue(seconds);
}

void Time::beginFrame(double realDeltaSeconds, double maximumDeltaTime) {
    // A NaN, infinite or negative frame counts as 0. With a maximum of 0.25 and a scale of 0.5, a
    // 2 s frame adds 0.25 to realTime_ and 0.125 to time_.
    if (!std::isfinite(realDeltaSeconds) || realDeltaSeconds < 0) realDeltaSeconds = 0;
    unscaledDeltaTime_ = realDeltaSeconds < maximumDeltaTime ? realDeltaSeconds : maximumDeltaTime;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    realTime_ += unscaledDeltaTime_;
    ++frame_;
}

}  // namespace engine
