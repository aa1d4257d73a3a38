#pragma once
// One game as the runners and the tests play it: a fresh process-wide state, then the world, its physics
// and the built-in scene.

#include <cstdint>

#include "content/scene.h"
#include "engine/object/world.h"
#include "engine/physics/physics_world.h"

namespace app {

/// pixels
struct ScreenSize {
    int width = 1280;
    int height = 720;
};

/// Puts everything process-wide that a run reads as a fresh process has it (random seed, screen size,
/// input and its platform, the game's static fields), so runs in one process match runs in many. The
/// platform's services (settings, analytics, device) are the caller's: each runner and fixture owns its own.
void resetProcessState(uint64_t seed, ScreenSize screen);

struct GameSession {
    GameSession() : physics(world) {}
    /// Builds the scene; listeners that want to hear it being built attach before.
    void build() { refs = content::buildScene(world); }

    engine::World world;
    engine::PhysicsWorld physics;
    content::SceneRefs refs;
};

}  // namespace app
