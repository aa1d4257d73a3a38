#pragma once
// The SDL event pump: mouse (left button as touch 0), touch screens, keys, gamepads and the accelerometer,
// turned into RawInput each frame.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/backends/sdl/raw_input.h"
#include "engine/backends/sdl/sdl_gamepads.h"
#include "engine/backends/sdl/sdl_window.h"

namespace engine::sdl {

/// Paused: only the window, quitting, the fullscreen keys and pausing are heard; the rest of the player's
/// input is dropped, as the game is not there to see it (gamepads still track what they read).
enum class PumpMode { Play, Paused };

class SdlInputPump {
public:
    SdlInputPump() = default;
    SdlInputPump(const SdlInputPump&) = delete;
    SdlInputPump& operator=(const SdlInputPump&) = delete;
    ~SdlInputPump();

    /// Starts the event and sensor subsystems and opens any accelerometer. Never fails: input that is
    /// not there is simply never reported.
    void open();
    void close();

    /// Drains SDL's queue into `out` (reset first). Positions use the window's drawable size.
    void pump(const SdlWindow& window, RawInput& out, PumpMode mode = PumpMode::Play);
    /// Lets go of every key, the mouse button and every finger, adding the releases to out.
    void releaseEverything(RawInput& out);

    bool mouseHeld() const { return mouseDown_; }
    SdlGamepads& gamepads() { return gamepads_; }

private:
    struct Sizes {
        int windowW = 1, windowH = 1, drawableW = 1, drawableH = 1;
    };
    void keyEvent(RawInput& out, int scancode, bool down, bool repeat, bool altHeld, PumpMode mode);
    int fingerSlot(int64_t sdlFinger, bool create);

    std::array<bool, RawInput::kKeys> held_{};
    bool mouseDown_ = false;
    Vec2 mousePosition_{0.f};
    std::unordered_map<int64_t, int> fingers_;  // SDL finger id to ours
    std::unordered_map<int64_t, Vec2> fingerPositions_;
    SdlGamepads gamepads_;
    std::vector<void*> sensors_;  // SDL_Sensor
    bool hasAccelerometer_ = false;
    Vec3 acceleration_{0.f, 0.f, -1.f};
    bool opened_ = false;
    bool ownsSensors_ = false;
};

}  // namespace engine::sdl
