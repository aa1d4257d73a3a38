/*
 * Hands one SceneRefs through the builders in turn; buildTraining runs last because it reads the
 * screen, manager and gun references.
 */
#include "content/scene.h"

#include "content/builders.h"

namespace content {

SceneRefs buildScene(engine::World& world) {
    SceneRefs refs;
    buildCore(world, refs);
    buildFlow(world, refs);
    buildVehicle(world, refs);
    buildWorld(world, refs);
    buildZombies(world, refs);
    buildWeapons(world, refs);
    buildExplosives(world, refs);
    buildTraining(world, refs);
    return refs;
}

}  // namespace content
