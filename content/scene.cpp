#include "content/scene.h"

#include "content/builders.h"

namespace content {

SceneRefs buildScene(engine::World& world) {
    SceneRefs refs;
    buildCore(world, refs);
    buildFlow(world, refs);
    return refs;
}

}  // namespace content
