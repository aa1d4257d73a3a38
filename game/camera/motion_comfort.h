#pragma once
// The player's wish for less motion on screen (the settings panel's REDUCED MOTION): no camera shake,
// and the wall-breaking turn shown as a still slow-motion view. Only what the cameras show changes; the
// game plays the same.

namespace game {

/// int, 0 (the default) or 1
inline constexpr const char* kReducedMotionKey = "ReducedMotion";

/// Whether the stored settings ask for reduced motion now.
bool reducedMotion();

}  // namespace game
