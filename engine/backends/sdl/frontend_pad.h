#pragma once
// The gamepads' part of a frame: the mapping's state from frame to frame and the on-screen control a
// shoulder button holds, found in the world when the shoulder goes down.

#include <string>

#include "engine/backends/sdl/gamepad_map.h"
#include "engine/backends/sdl/raw_input.h"

namespace engine {
class World;
}

namespace engine::sdl {

class FrontendPad {
public:
    /// Nothing held, with this tuning and hold control (empty: the shoulders hold nothing).
    void reset(const PadTuning& tuning, std::string holdControl);
    /// Turns the frame's pad reading in `raw` into its key events and fingers.
    void map(const World& world, float realSeconds, RawInput& raw);
    /// Lets go of everything the pad holds (see releasePad).
    void release(RawInput& raw) { releasePad(tuning_, state_, raw); }

private:
    static bool locateHold(void* self, Vec2& centre);

    PadTuning tuning_;
    PadState state_;
    std::string holdControl_;
    const World* world_ = nullptr;  // during map, for the hold locator
    Vec2 screen_{0.f};              /// drawable pixels, during map
};

}  // namespace engine::sdl
