/*
 * Turns one pad reading into key events and up to two made-up fingers, with PadState carrying what
 * is held between frames. mapPad runs the D-pad, the triggers, the shoulder hold and the stick in
 * turn, and each step adds an event only when its state changes. releasePad drops everything at
 * once and blocks the inputs; a block lifts in the first mapPad call that finds its input let go.
 */
#include "engine/backends/sdl/gamepad_map.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {
namespace {

std::size_t index(Key k) {
    return static_cast<std::size_t>(k);
}

/// The stick's deflection with the dead zone cut out and the rest stretched back to 0..1.
Vec2 deflection(Vec2 stick, float deadZone) {
    const float length = glm::length(stick);
    // Also catches a NaN or infinite reading, and keeps a zero length from reaching the division
    // below.
    if (!std::isfinite(length) || length <= deadZone) return Vec2(0.f);
    // With a dead zone of 0.2 a deflection of 0.6 gives (0.6 - 0.2) / 0.8 = 0.5. A corner reading
    // of (1, 1) is 1.41 long and is capped at 1, so diagonals are no faster.
    const float scaled = std::min(1.f, (length - deadZone) / std::max(1e-6f, 1.f - deadZone));
    return stick / length * scaled;
}

void setKey(Key k, bool want, PadState& state, RawInput& out) {
    const std::size_t i = index(k);
    // A blocked key stays up while its button is still pressed; the first frame without the press
    // lifts the block, and the next press counts.
    if (state.blocked[i]) {
        if (want) return;
        state.blocked[i] = false;
    }
    if (state.keys[i] == want) return;
    state.keys[i] = want;
    out.padKeyEvents.push_back({k, want});
}

void mapHold(bool want, const PadFrame& frame, const PadTuning& tuning, PadState& state, RawInput& out) {
    if (state.holdBlocked) {
        if (want) return;
        state.holdBlocked = false;
    }
    if (want == state.holding) return;
    if (!want) {
        out.touches.push_back({tuning.holdFinger, TouchPhase::Ended, state.holdAt});
        state.holding = false;
        return;
    }
    Vec2 centre(0.f);
    if (!frame.locateHold || !frame.locateHold(frame.context, centre)) {
        state.holdBlocked = true;  // no control to hold now: wait for the next press
        return;
    }
    state.holding = true;
    // Kept so that the finger ends where it went down, even if the control has moved since.
    state.holdAt = centre;
    out.touches.push_back({tuning.holdFinger, TouchPhase::Began, centre});
}

// The game aims by the drag since the previous frame, so the stick moves its finger at a speed and the
// finger is put back at the centre when it would stray off the aiming area.
void mapAim(Vec2 stick, const PadFrame& frame, const PadTuning& tuning, PadState& state, RawInput& out) {
    const Vec2 d = deflection(stick, tuning.stickDeadZone);
    const bool want = d != Vec2(0.f);
    if (state.aimBlocked) {
        if (want) return;
        state.aimBlocked = false;
    }
    if (!want) {
        if (state.aiming) out.touches.push_back({tuning.aimFinger, TouchPhase::Ended, state.aimAt});
        state.aiming = false;
        return;
    }
    const Vec2 centre = frame.screen * 0.5f;
    if (!state.aiming) {
        state.aiming = true;
        state.aimAt = centre;
        out.touches.push_back({tuning.aimFinger, TouchPhase::Began, centre});
        return;
    }
    const float dt = std::isfinite(frame.dt) ? std::max(0.f, frame.dt) : 0.f;
    // The stick reports +y as down while touches count y upwards, hence the minus.
    const Vec2 next = state.aimAt + Vec2(d.x, -d.y) * tuning.aimSpeed * dt;
    const Vec2 offset = next - centre;
    const float reach = tuning.aimReach * frame.screen.y;
    // The limit is a square, checked on each axis. On a screen 1000 pixels high a reach of 0.3 is
    // 300 pixels, which full sideways deflection at 600 pixels a second covers in half a second.
    if (std::abs(offset.x) > reach || std::abs(offset.y) > reach) {
        out.touches.push_back({tuning.aimFinger, TouchPhase::Ended, state.aimAt});
        state.aiming = false;  // down again at the centre next frame
        return;
    }
    if (next == state.aimAt) return;
    state.aimAt = next;
    out.touches.push_back({tuning.aimFinger, TouchPhase::Moved, next});
}

}  // namespace

void mapPad(const PadReading& pad, const PadFrame& frame, const PadTuning& tuning, PadState& state,
            RawInput& out) {
    // Must be copied before the first setKey: feedInput needs the keys as they were before this
    // frame's pad events.
    out.padHeldBefore = state.keys;
    setKey(tuning.left, pad.pressed(PadButton::DpadLeft), state, out);
    setKey(tuning.right, pad.pressed(PadButton::DpadRight), state, out);
    setKey(tuning.gearUp, pad.pressed(PadButton::DpadUp), state, out);
    setKey(tuning.gearDown, pad.pressed(PadButton::DpadDown), state, out);
    const auto trigger = [&](Key k, float travel) {
        // The threshold depends on the key's present state: with 0.5 and 0.3, a travel of 0.4
        // keeps a held key down but does not press a free one.
        const bool held = state.keys[index(k)];
        setKey(k, held ? travel > tuning.triggerRelease : travel >= tuning.triggerPress, state, out);
    };
    trigger(tuning.fire, pad.rightTrigger);
    trigger(tuning.launch, pad.leftTrigger);
    mapHold(pad.pressed(PadButton::LeftShoulder) || pad.pressed(PadButton::RightShoulder), frame, tuning,
            state, out);
    mapAim(pad.rightStick, frame, tuning, state, out);
}

void releasePad(const PadTuning& tuning, PadState& state, RawInput& out) {
    out.padHeldBefore = state.keys;
    for (std::size_t i = 0; i < state.keys.size(); ++i)
        if (state.keys[i]) out.padKeyEvents.push_back({static_cast<Key>(i), false});
    state.keys.fill(false);
    state.blocked.fill(true);
    if (state.holding) out.touches.push_back({tuning.holdFinger, TouchPhase::Canceled, state.holdAt});
    if (state.aiming) out.touches.push_back({tuning.aimFinger, TouchPhase::Canceled, state.aimAt});
    state.holding = state.aiming = false;
    state.holdBlocked = state.aimBlocked = true;
}

}  // namespace engine::sdl
