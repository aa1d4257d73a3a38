// Which screen the built-in scene shows, as the trace names it and the autoplay bot reads it.

#include <gtest/gtest.h>

#include <string_view>

#include "content/process_state.h"
#include "content/scene.h"
#include "content/shown_screen.h"
#include "engine/object/world.h"
#include "engine/physics/physics_world.h"

namespace content {
namespace {

TEST(ShownScreen, IsTheFirstScreenSwitchedOnOfTheBuiltInScene) {
    resetProcessState(1, {1280, 720});
    engine::World world;
    engine::PhysicsWorld physics(world);
    const SceneRefs refs = buildScene(world);
    ASSERT_TRUE(refs.startScreen && refs.gameScreen && refs.trainingScreen);

    struct Case {
        bool start, game, training;
        ShownScreen shown;
        std::string_view name;
    };
    // With two on at once (one switched on before the other is off), the earlier of start, game, training.
    const Case cases[] = {
        {true, false, false, ShownScreen::Start, "start"},
        {false, true, false, ShownScreen::Game, "game"},
        {false, false, true, ShownScreen::Training, "training"},
        {true, true, false, ShownScreen::Start, "start"},
        {false, true, true, ShownScreen::Game, "game"},
        {false, false, false, ShownScreen::None, ""},
    };
    for (const Case& c : cases) {
        refs.startScreen->setActive(c.start);
        refs.gameScreen->setActive(c.game);
        refs.trainingScreen->setActive(c.training);
        SCOPED_TRACE(testing::Message() << c.start << c.game << c.training);
        EXPECT_EQ(shownScreen(refs), c.shown);
        EXPECT_EQ(screenName(shownScreen(refs)), c.name);
    }
}

TEST(ShownScreen, IsNoneForASceneWithoutScreens) {
    EXPECT_EQ(shownScreen(SceneRefs{}), ShownScreen::None);
}

}  // namespace
}  // namespace content
