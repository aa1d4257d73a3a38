#pragma once
// SDL game controllers, plugged in before the start or at any time during play, read into one PadReading
// for all of them together.

#include <cstdint>
#include <vector>

#include "engine/backends/sdl/raw_input.h"

union SDL_Event;

namespace engine::sdl {

class SdlGamepads {
public:
    SdlGamepads() = default;
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;
    ~SdlGamepads();

    /// Starts SDL's controller subsystem; pads already plugged in arrive as device-added events. Never
    /// fails: without the subsystem no pad is ever reported.
    void open();
    void close();

    /// Takes a controller event into the readings; false for any other event. Start going down sets
    /// out.pausePressed.
    bool handle(const SDL_Event& e, RawInput& out);
    /// Buttons of every pad together, and each trigger and stick from the pad that deflects it most.
    PadReading reading() const;
    int connected() const { return static_cast<int>(devices_.size()); }
    /// Rumbles every opened pad that can, at strength 0..1 for that many seconds (a pad without motors
    /// ignores it).
    void rumble(float strength, float seconds);

private:
    struct Pad {
        int32_t id = 0;  // SDL joystick instance id
        PadReading reading;
    };
    PadReading& padOf(int32_t id);
    void add(int deviceIndex);
    void remove(int32_t id);

    std::vector<Pad> pads_;       // one a pad heard from, opened or not
    std::vector<void*> devices_;  // SDL_GameController, opened ones
    bool owns_ = false;
    bool opened_ = false;
};

}  // namespace engine::sdl
