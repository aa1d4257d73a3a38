/*
 * Gives each run the same start: seeded random draws, a set screen size, cleared input on platform
 * Other, then reset game state.
 */
#include "app/game_session.h"

#include "app/game_hooks.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"

namespace app {

void resetProcessState(uint64_t seed, ScreenSize screen) {
    engine::random().setSeed(seed);
    engine::Screen::set(screen.width, screen.height);
    engine::input().clear();
    engine::input().setPlatform(engine::Platform::Other);
    resetGameState();
}

}  // namespace app
