#pragma once
// The gamepad as the game's other inputs, so game code never learns of it: the D-pad as the lane and gear
// keys, the triggers as the gun's and the bazooka's keys, a shoulder button as a finger held on an on-screen
// control, the right stick as a finger dragged over the aiming area. Plain arithmetic over a reading and a
// small state, so the mapping is tested without a device.

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/backends/sdl/raw_input.h"
#include "engine/core/math.h"
#include "engine/input/input.h"

namespace engine::sdl {

struct PadTuning {
    Key left = Key::A;
    Key right = Key::D;
    Key gearUp = Key::W;
    Key gearDown = Key::S;
    Key fire = Key::LeftControl;  // right trigger
    Key launch = Key::LeftShift;  // left trigger
    float triggerPress = 0.5f;    // travel that presses a trigger's key
    float triggerRelease = 0.3f;  // travel below which it lets go: lower, so a trigger resting near the
                                  // press point does not chatter
    float stickDeadZone = 0.2f;   // deflection read as centred
    float aimSpeed = 600.f;       /// pixels a second the aiming finger moves at full deflection
    float aimReach = 0.3f;        // how far the aiming finger may stray from the screen centre, in screen
                                  // heights, before it is lifted and put down at the centre again
    int aimFinger = 100;          // touch ids clear of the mouse (0) and of real fingers (1 up)
    int holdFinger = 101;
};

/// What the mapping keeps from frame to frame.
struct PadState {
    std::array<bool, RawInput::kKeys> keys{};  // keys the pad holds
    // Still held on the pad after a release: ignored until let go.
    std::array<bool, RawInput::kKeys> blocked{};
    bool holding = false;  // the shoulder's finger is down
    bool holdBlocked = false;
    Vec2 holdAt{0.f};
    bool aiming = false;  // the stick's finger is down
    bool aimBlocked = false;
    Vec2 aimAt{0.f};
};

/// Finds the screen centre (drawable pixels, origin bottom-left) of the control a shoulder button holds.
using HoldLocator = bool (*)(void* context, Vec2& centre);

struct PadFrame {
    float dt = 0.f;                    /// real seconds since the last frame
    Vec2 screen{0.f};                  /// drawable pixels
    HoldLocator locateHold = nullptr;  // asked when a shoulder goes down; no locator or no control: no finger
    void* context = nullptr;
};

/// Turns this frame's reading into key changes (out.padKeyEvents, with the keys held before them in
/// out.padHeldBefore) and touches (appended to out.touches).
void mapPad(const PadReading& pad, const PadFrame& frame, const PadTuning& tuning, PadState& state,
            RawInput& out);

/// Lets go of everything the pad holds: its keys go up and its fingers are cancelled. Whatever is still
/// pressed on the pad counts again only once it has been let go, as a held key does after a focus loss.
void releasePad(const PadTuning& tuning, PadState& state, RawInput& out);

}  // namespace engine::sdl
