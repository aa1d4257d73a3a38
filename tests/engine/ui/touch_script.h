#pragma once
// Touches scripted by frame, fed the way a device feeds them: the input's frame starts, then the frame's
// events arrive in order. Added to a world before the pointer path.

#include <cstdint>
#include <vector>

#include "engine/input/input.h"
#include "engine/object/system.h"
#include "engine/object/world.h"

namespace engine::test {

class TouchScript : public System {
public:
    explicit TouchScript(Input& input) : input_(input) {}

    /// The event arrives in the frame `frame` (the world's frame count while that frame runs).
    void at(uint64_t frame, int finger, TouchPhase phase, Vec2 position) {
        events_.push_back({frame, finger, phase, position});
    }
    /// A finger down at `frame` that lifts `frames` frames later (0: within the same frame).
    void tap(uint64_t frame, int finger, Vec2 position, uint64_t frames = 0) {
        at(frame, finger, TouchPhase::Began, position);
        at(frame + frames, finger, TouchPhase::Ended, position);
    }

    void beginFrame(World& world) override {
        input_.beginFrame();
        const uint64_t now = world.time().frameCount();
        for (const Event& e : events_)
            if (e.frame == now) input_.touch(e.finger, e.phase, e.position);
    }

private:
    struct Event {
        uint64_t frame;
        int finger;
        TouchPhase phase;
        Vec2 position;
    };
    Input& input_;
    std::vector<Event> events_;
};

}  // namespace engine::test
