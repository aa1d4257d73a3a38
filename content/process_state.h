#pragma once
// What a fresh run starts from: everything process-wide that a run reads, put back as a fresh process has
// it, so that runs in one process (the tests, a second run of the windowed game) match runs in many.

#include <cstdint>

namespace content {

/// pixels
struct ScreenSize {
    int width = 1280;
    int height = 720;
};

/// The random seed, the screen size (one pixel a point, no safe-area insets), input and its platform, and the
/// game's static fields (resetGameState). The platform's services (settings, analytics, device) are the
/// caller's: each runner and test fixture owns its own.
void resetProcessState(uint64_t seed, ScreenSize screen);

/// Puts the game's static fields back as a fresh process has them, so a second scene build in one process
/// starts like the first. Every static field the game keeps across scene builds belongs here.
void resetGameState();

}  // namespace content
