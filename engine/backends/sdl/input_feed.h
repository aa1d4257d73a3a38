#pragma once
// Hands one frame of device input to the engine's input state, in the order it happened.

#include "engine/backends/sdl/raw_input.h"
#include "engine/input/input.h"

namespace engine::sdl {

/// Starts the input state's frame, then replays the key and touch events and the latest tilt. The keyboard
/// and the gamepad hold keys together: one letting go of a key the other holds changes nothing.
void feedInput(const RawInput& raw, Input& input);

}  // namespace engine::sdl
