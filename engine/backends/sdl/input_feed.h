#pragma once
// Hands one frame of device input to the engine's input state, in the order it happened.

#include "engine/backends/sdl/raw_input.h"
#include "engine/input/input.h"

namespace engine::sdl {

/// Starts the input state's frame, then replays the key and touch events and the latest tilt.
void feedInput(const RawInput& raw, Input& input);

}  // namespace engine::sdl
