#pragma once
// Picks the share of the screen's resolution the 3D view is drawn at (the overlay always draws at full
// resolution), as phone games do: down when the frame rate over a measuring window falls below the target
// (as many steps as the view's cost taken as its pixel count says the target needs), one step up when the
// frame rate it would have one step up still clears the target with room to spare (the view's cost taken as
// its pixel count). That estimate is the worst case: where the pixels are a small part of the frame (a step
// down made by one noisy second) it would never allow the way back, so a frame rate that clears the target by
// a smaller margin tries the step up as well, and keeps it if it holds. A step down that did not raise the
// frame rate (where the stretch to the screen costs more than the pixels it saves, as on a software
// rasteriser) is taken back and not tried again for a while. Windows with a hitch in them (a pause, a load)
// are not judged, and a step up that had to be taken back delays the next try up, twice as long after each
// such try in a row.

#include <array>
#include <cstddef>

namespace engine::gl {

struct RenderScaleTuning {
    std::array<float, 5> steps{1.f, 0.85f, 0.75f, 0.65f, 0.5f};  // the scales tried, largest first
    float targetFps = 55.f;      /// frames per second under which the scale steps down
    float raiseMargin = 1.2f;    // a step up is taken when its estimated frame rate is this far above target
    float windowSeconds = 1.f;   /// seconds, the span one judgement averages over
    float settleSeconds = 1.f;   /// seconds after a change (or the start) before the next judgement
    float hitchSeconds = 0.25f;  /// seconds, a frame this long leaves its window unjudged
    float tryMargin = 1.1f;      // a step up is tried when the frame rate now is this far above target
    float retryDelaySeconds = 10.f;      /// seconds before trying up again after a step up was taken back
    float maxRetryDelaySeconds = 160.f;  /// seconds, the longest wait the doubling above reaches
    float minGain = 1.05f;               // a step down must raise the frame rate by this factor to be kept
    float fruitlessDelaySeconds = 60.f;  /// seconds before stepping down again after a step down failed
};

class RenderScaleGovernor {
public:
    RenderScaleGovernor() = default;
    explicit RenderScaleGovernor(const RenderScaleTuning& tuning) : tuning_(tuning) {}

    /// Feeds one frame's real duration in seconds; returns the scale to draw the next frame at.
    float frame(double seconds);
    float scale() const { return tuning_.steps[std::size_t(step_)]; }
    int step() const { return step_; }
    /// Starts afresh at full resolution (after a pause or a resize, say).
    void reset();

private:
    RenderScaleTuning tuning_;
    int step_ = 0;
    double settle_ = 0.0;
    double windowTime_ = 0.0;
    int windowFrames_ = 0;
    bool windowHitch_ = false;
    bool lastWasUp_ = false;
    double retryWait_ = 0.0;
    double retryDelay_ = 0.0;     // seconds the next failed step up waits; 0: the tuning's first delay
    double fpsBeforeDown_ = 0.0;  // the frame rate that made the last step down; 0 once it is judged
    int stepBeforeDown_ = 0;
    double downWait_ = 0.0;
};

}  // namespace engine::gl
