#pragma once
// One frame of device input as plain data, in the order it happened. The event pump fills it; the
// input adapter hands it to the engine's input state.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine::sdl {

struct RawTouch {
    int fingerId = 0;  // 0 is the mouse's left button; fingers count up from 1
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0.f};  /// drawable pixels, origin bottom-left
};

struct RawKey {
    Key key = Key::A;
    bool down = false;
};

enum class PadButton : uint8_t { DpadLeft, DpadRight, DpadUp, DpadDown, LeftShoulder, RightShoulder, Count };

/// What the gamepads read now, every connected one together.
struct PadReading {
    static constexpr std::size_t kButtons = static_cast<std::size_t>(PadButton::Count);

    std::array<bool, kButtons> buttons{};
    float leftTrigger = 0.f;   // travel, 0..1
    float rightTrigger = 0.f;  // travel, 0..1
    Vec2 rightStick{0.f};      // -1..1 each way; +x right, +y down, as the devices report it

    bool pressed(PadButton b) const { return buttons[static_cast<std::size_t>(b)]; }
    void set(PadButton b, bool down) { buttons[static_cast<std::size_t>(b)] = down; }
};

struct RawInput {
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);

    std::vector<RawTouch> touches;   // began, moved and ended events; a held, still finger sends none
    std::vector<RawKey> keyEvents;   // presses and releases, repeats dropped
    std::array<bool, kKeys> held{};  // by the keyboard, after this frame's events
    std::array<bool, kKeys> wentDown{};
    std::array<bool, kKeys> wentUp{};

    bool hasAccelerometer = false;
    Vec3 acceleration{0.f, 0.f, -1.f};  /// g, device lying flat reads (0, 0, -1)

    // The gamepads: what they read (the pump), and the keys they press (the gamepad mapping), a second
    // source beside the keyboard: a key is held while either holds it.
    PadReading pad;
    std::vector<RawKey> padKeyEvents;
    std::array<bool, kKeys> padHeldBefore{};  // by the pad, before this frame's pad events

    bool pausePressed = false;  // Escape or a gamepad's Start went down
    bool pausedTap = false;     // while paused: the left mouse button or a finger let go, at pausedTapAt
    Vec2 pausedTapAt{0.f};      /// drawable pixels, origin bottom-left
    bool focusLost = false;
    bool focusGained = false;
    bool quitRequested = false;
    bool toggleFullscreen = false;  // F11 or Alt+Return went down
    bool resized = false;
    int drawableWidth = 0;  /// pixels
    int drawableHeight = 0;

    /// Back to an empty frame, keeping the lists' storage (no allocation per frame).
    void reset() {
        std::vector<RawTouch> t = std::move(touches);
        std::vector<RawKey> k = std::move(keyEvents), p = std::move(padKeyEvents);
        *this = RawInput{};
        t.clear();
        k.clear();
        p.clear();
        touches = std::move(t);
        keyEvents = std::move(k);
        padKeyEvents = std::move(p);
    }

    bool keyHeld(Key k) const { return held[static_cast<std::size_t>(k)]; }
    bool keyWentDown(Key k) const { return wentDown[static_cast<std::size_t>(k)]; }
    bool keyWentUp(Key k) const { return wentUp[static_cast<std::size_t>(k)]; }
};

}  // namespace engine::sdl
