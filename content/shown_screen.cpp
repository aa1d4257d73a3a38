/*
 * Finds the visible screen by walking a small table of references, and turns the result into a
 * name.
 */
#include "content/shown_screen.h"

#include <utility>

namespace content {

ShownScreen shownScreen(const SceneRefs& refs) {
    // Table order decides ties: with start and game both on, the answer is Start. A null reference
    // is passed over like a switched-off screen.
    const std::pair<const engine::ObjectRef*, ShownScreen> screens[] = {
        {&refs.startScreen, ShownScreen::Start},
        {&refs.gameScreen, ShownScreen::Game},
        {&refs.trainingScreen, ShownScreen::Training}};
    for (auto& [ref, screen] : screens)
        if (const engine::Object* o = ref->get(); o && o->activeSelf()) return screen;
    return ShownScreen::None;
}

std::string_view screenName(ShownScreen screen) {
    switch (screen) {
        case ShownScreen::Start:
            return "start";
        case ShownScreen::Game:
            return "game";
        case ShownScreen::Training:
            return "training";
        case ShownScreen::None:
            break;
    }
    return "";
}

}  // namespace content
