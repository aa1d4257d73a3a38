#pragma once
// Frame time as game code sees it. In headless runs real time is the sum of the fixed frame times,
// so a run is the same on every machine.

#include <cstdint>

namespace engine {

struct TimeSettings {
    /// seconds; a longer real frame (a debugger stop, a slow load) counts as this long
    double maximumDeltaTime = 1.0 / 3.0;
    /// seconds of scaled time simulated per physics step in normal play
    double fixedDeltaTime = 0.02;
    /// most physics steps run in one frame, so a slow frame cannot snowball
    int maximumStepsPerFrame = 64;
};

/// Slack when a due time given in float seconds is checked against summed frame times: more than the
/// float's own rounding (under 2^-24 of its value) and the sum's drift, far less than a frame.
inline double dueSlack(double seconds) {
    return 1e-6 + (seconds < 0 ? -seconds : seconds) * 1e-7;
}

/// The decimal a float was written as, in double: 0.002f gives 0.002, not 0.0020000000949949.
double decimalValue(float value);

class Time {
public:
    /// Scaled frame time; inside a physics step, the physics step.
    float deltaTime() const { return static_cast<float>(inFixedStep_ ? fixedDeltaTime_ : deltaTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    /// Scaled seconds since start.
    double time() const { return time_; }
    /// Unscaled seconds since start.
    double realTime() const { return realTime_; }
    uint64_t frameCount() const { return frame_; }

    float timeScale() const { return static_cast<float>(timeScale_); }
    /// Refuses a negative or non-finite scale with a log line.
    void setTimeScale(float scale);
    float fixedDeltaTime() const { return static_cast<float>(fixedDeltaTime_); }
    /// Refuses a step that is not a positive finite number with a log line.
    void setFixedDeltaTime(float seconds);

    // Driven by the frame loop.
    void beginFrame(double realDeltaSeconds, double maximumDeltaTime);
    void setInFixedStep(bool inStep) { inFixedStep_ = inStep; }
    double fixedDeltaTimeExact() const { return fixedDeltaTime_; }
    double scaledDeltaExact() const { return deltaTime_; }
    /// the frame's real seconds as the frame loop took them (clamped), unrounded: what a replay steps
    double unscaledDeltaExact() const { return unscaledDeltaTime_; }

private:
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double time_ = 0;
    double realTime_ = 0;
    double timeScale_ = 1;
    double fixedDeltaTime_ = 0.02;
    uint64_t frame_ = 0;
    bool inFixedStep_ = false;
};

}  // namespace engine
