#pragma once
// Where a frame's time goes, phase by phase, summed over the frames measured: for --bench and benchmarks.
// The world marks the end of each phase while a profile is attached; with none it reads no clock.

#include <array>
#include <chrono>
#include <cstdint>

namespace engine {

enum class FramePhase : uint8_t {
    FrameStart,   // systems' frame start: devices, input timeline, bot, pointer path
    FixedUpdate,  // components' physics step callbacks
    Physics,      // the physics system's steps with their contact callbacks
    Starts,       // first-frame steps of new components
    Update,       // components' per-frame steps
    Routines,     // timed routines resumed
    LateUpdate,
    Present,     // systems' drawing, sound, trace watching
    EndOfFrame,  // deferred removals and destructions
    FrameEnd,    // systems' frame end: settings written, trace flushed
    Count
};
inline constexpr int kFramePhaseCount = int(FramePhase::Count);
const char* framePhaseName(FramePhase phase);

class FrameProfile {
public:
    using Clock = std::chrono::steady_clock;

    void beginFrame() { last_ = Clock::now(); }
    /// Ends `phase`: the time since the previous mark is its.
    void mark(FramePhase phase) {
        const Clock::time_point now = Clock::now();
        seconds_[size_t(phase)] += std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }
    void endFrame() { ++frames_; }
    void reset() { *this = FrameProfile(); }

    uint64_t frames() const { return frames_; }
    /// seconds, summed over the frames
    double seconds(FramePhase phase) const { return seconds_[size_t(phase)]; }
    double totalSeconds() const;

private:
    std::array<double, kFramePhaseCount> seconds_{};
    uint64_t frames_ = 0;
    Clock::time_point last_{};
};

}  // namespace engine
