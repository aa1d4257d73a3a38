/*
 * Builds the scene in a world of its own and walks the object tree depth first, writing a parent's
 * line before its children's. The walk hands down whether a canvas has been met, so a control
 * counts however deep below one it sits.
 */
#include "app/controls_list.h"

#include "content/scene.h"
#include "engine/object/world.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"

namespace app {
namespace {

void listUnder(const engine::Object& o, bool underCanvas, std::ostream& out) {
    // The object's own canvas counts, so a control on the canvas object itself is listed.
    underCanvas = underCanvas || o.getComponent<engine::Canvas>();
    if (underCanvas) {
        if (auto* b = o.getComponent<engine::Button>()) out << o.name() << '\t' << b->actionName << '\n';
        if (auto* s = o.getComponent<engine::Slider>()) out << o.name() << '\t' << s->actionName << '\n';
    }
    for (auto* c : o.children()) listUnder(*c, underCanvas, out);
}

}  // namespace

void listControls(const engine::World& world, std::ostream& out) {
    for (auto* root : world.roots()) listUnder(*root, false, out);
}

int runListControls(std::ostream& out) {
    engine::World world;
    content::buildScene(world);
    listControls(world, out);
    return 0;
}

}  // namespace app
