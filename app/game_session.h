#pragma once
// One game as both runners play it: the world, its physics and the built-in scene.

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
