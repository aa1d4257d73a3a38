/*
 * Creates two parentless objects, one for tweens and one for the interface, and hands only the
 * latter on through `refs`.
 */
#include "content/builders.h"
#include "engine/ui/ui_rect.h"
#include "game/anim/transform_animations.h"

namespace content {

void buildCore(engine::World& world, SceneRefs& refs) {
    engine::Object& tweens = world.createObject("TransformAnimations");
    tweens.addComponent<game::TransformAnimations>();

    engine::Object& canvas = world.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    // Set from the object, not its Canvas component.
    refs.canvas = canvas;
}

}  // namespace content
