/*
 * Replays a frame's raw input into the engine's input state: keys, then touches, then tilt.
 */
#include "engine/backends/sdl/input_feed.h"

namespace engine::sdl {

void feedInput(const RawInput& raw, Input& input) {
    input.beginFrame();
    const auto index = [](Key k) { return static_cast<std::size_t>(k); };
    // The keyboard goes first, so it is checked against the pad's keys before their events; the
    // pad is then checked against the keyboard's final state.
    for (const RawKey& k : raw.keyEvents)
        if (!raw.padHeldBefore[index(k.key)]) input.setKey(k.key, k.down);
    for (const RawKey& k : raw.padKeyEvents)
        if (!raw.held[index(k.key)]) input.setKey(k.key, k.down);
    for (const RawTouch& t : raw.touches) input.touch(t.fingerId, t.phase, t.position);
    if (raw.hasAccelerometer) input.setAcceleration(raw.acceleration);
}

}  // namespace engine::sdl
