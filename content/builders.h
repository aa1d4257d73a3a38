#pragma once
// One builder per part of the scene, called in this order by buildScene.

#include "content/scene.h"

namespace content {

/// Scene-wide objects: the tween component, the main light, the interface canvas.
void buildCore(engine::World& world, SceneRefs& refs);
/// Start, game and training screens, the manager, screen flow, messages, points and countdown.
void buildFlow(engine::World& world, SceneRefs& refs);

}  // namespace content
