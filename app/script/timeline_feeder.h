#pragma once
// Feeds the input each frame from a timeline, in place of input devices. Added to the world before the
// pointer path (engine::UiEvents), so presses it makes reach buttons in the same frame.

#include <functional>
#include <string>
#include <vector>

#include "app/autoplay/control_finger.h"
#include "app/script/input_timeline.h"
#include "engine/input/input.h"
#include "engine/object/system.h"

namespace app {

class TimelineFeeder : public engine::System {
public:
    /// startsInputFrame: false when input devices have already started the input's frame (a window).
    TimelineFeeder(Timeline timeline, engine::Input& input, bool startsInputFrame = true)
        : timeline_(std::move(timeline)), input_(input), startsInputFrame_(startsInputFrame) {}

    /// Starts the input's frame (unless devices did), then applies every event due by this frame's real time.
    void beginFrame(engine::World& world) override;

    /// What a `quit` line does: the runner's Quit to start (without one, the line is logged and skipped).
    void onQuit(std::function<void()> quit) { quit_ = std::move(quit); }

    /// Events not applied yet.
    std::size_t pending() const { return timeline_.size() - next_; }

    /// Fingers the feeder uses for presses and holds; scripted touches should use ids below this.
    static constexpr int kFirstSpareFinger = 1000;

private:
    using Finger = ControlFinger;

    void apply(engine::World& world, const TimelineEvent& e);
    /// Puts a spare finger down on the centre of the named control (and lifts it at once for a tap, with
    /// `held` empty); false when the control is not on screen.
    bool fingerDown(engine::World& world, const TimelineEvent& e, std::string held);

    Timeline timeline_;
    engine::Input& input_;
    bool startsInputFrame_;
    std::size_t next_ = 0;
    /// the fingers of holds not released yet
    std::vector<Finger> fingers_;
    std::function<void()> quit_;
};

}  // namespace app
