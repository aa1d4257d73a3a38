/*
 * Overwrites process-wide engine and game values in place; the full reset ends with the game-only
 * one, which can also run alone and leaves the random seed, screen and input as they are.
 */
#include "content/process_state.h"

#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/input/key_bindings.h"
#include "engine/render/screen.h"
#include "game/ads/corvan_add_ons.h"
#include "game/score/points_counter.h"

namespace content {

void resetProcessState(uint64_t seed, ScreenSize screen) {
    engine::random().setSeed(seed);
    engine::Screen::set(screen.width, screen.height);
    engine::Screen::setPixelRatio(1.f);
    engine::Screen::setSafeArea({});
    engine::input().clear();
    engine::input().setPlatform(engine::Platform::Other);
    engine::keyBindings().reset();  // the start screen takes the stored keys again
    resetGameState();
}

// Assigns static fields only, so it needs no world or scene to exist.
void resetGameState() {
    game::PointsCounter::zombie = 0;
    game::PointsCounter::timePlayed = 0;
    game::CorvanAddOns::created = false;
}

}  // namespace content
