#include "content/builders.h"

namespace content {

// The screens and the run flow arrive with the game manager.
void buildFlow(engine::World&, SceneRefs&) {}

}  // namespace content
