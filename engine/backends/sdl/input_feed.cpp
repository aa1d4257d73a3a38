#include "engine/backends/sdl/input_feed.h"

namespace engine::sdl {

void feedInput(const RawInput& raw, Input& input) {
    input.beginFrame();
    for (const RawKey& k : raw.keyEvents) input.setKey(k.key, k.down);
    for (const RawTouch& t : raw.touches) input.touch(t.fingerId, t.phase, t.position);
    if (raw.hasAccelerometer) input.setAcceleration(raw.acceleration);
}

}  // namespace engine::sdl
