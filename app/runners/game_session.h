#pragma once
// One game as the runners and the tests play it: the world, its physics and the built-in scene. A run
// puts the process-wide state back first (content::resetProcessState).

#include "content/process_state.h"
#include "content/scene.h"
#include "engine/object/world.h"
#include "engine/physics/physics_world.h"

namespace app {

struct GameSession {
    GameSession() : physics(world) {}
    /// Builds the scene; listeners that want to hear it being built attach before.
    void build() { refs = content::buildScene(world); }

    engine::World world;
    engine::PhysicsWorld physics;
    content::SceneRefs refs;
};

}  // namespace app
