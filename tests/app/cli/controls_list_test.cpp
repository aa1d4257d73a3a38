/*
 * Builds a small world by hand and compares the whole text that listControls writes for it, one
 * line per listed control.
 */
#include "app/cli/controls_list.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/object/world.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"

namespace app {
namespace {

TEST(ControlsList, ListsEveryButtonAndSliderUnderACanvasShownOrNot) {
    engine::World world;
    engine::Object& canvas = world.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    world.createObject("Start", &canvas).addComponent<engine::Button>().actionName = "Manager.StartGame";
    engine::Object& options = world.createObject("Options", &canvas);
    // Hides the slider through its parent; it must be listed all the same.
    options.setActive(false);
    world.createObject("Sensitivity", &options).addComponent<engine::Slider>().actionName =
        "UiStuff.SetSensitivity";
    world.createObject("Label", &canvas).addComponent<engine::TextLabel>();
    // This button has no canvas above it, so its name must be missing from the output, as must the
    // label's.
    world.createObject("Loose").addComponent<engine::Button>().actionName = "not interface";

    std::ostringstream out;
    listControls(world, out);
    EXPECT_EQ(out.str(), "Start\tManager.StartGame\nSensitivity\tUiStuff.SetSensitivity\n");
}

}  // namespace
}  // namespace app
