// The car's part of the built-in scene, wired into the whole game.

#include <gtest/gtest.h>

#include "content/scene.h"
#include "engine/input/input.h"
#include "engine/object/object.h"
#include "engine/object/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/flow/manager.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/speed_changer.h"

namespace {

engine::Object* findBelow(engine::Object& root, std::string_view name) {
    for (engine::Object* c : root.children()) {
        if (c->name() == name) return c;
        if (engine::Object* found = findBelow(*c, name)) return found;
    }
    return nullptr;
}

TEST(VehicleSceneTest, GearControlsAndSensitivitySliderDriveTheCarDuringARun) {
    engine::input().clear();
    engine::settings().deleteAll();
    engine::World world;
    engine::PhysicsWorld physics(world);
    const content::SceneRefs refs = content::buildScene(world);
    ASSERT_TRUE(refs.car && refs.speed && refs.manager && refs.startScreen);
    game::CarController& car = *refs.car;
    world.step(1.0 / 60);

    engine::Object* slider = findBelow(*refs.startScreen, "Sensitivity");
    ASSERT_NE(slider, nullptr);
    slider->getComponent<engine::Slider>()->setValue(0.5f);
    EXPECT_FLOAT_EQ(car.CarSensitivity, 0.5f);

    engine::Object* controls = findBelow(*refs.gameScreen, "controllerCanvas");
    ASSERT_NE(controls, nullptr);
    engine::Object* gearUp = controls->findChild("GearUp");
    engine::Object* gearDown = controls->findChild("GearDown");
    ASSERT_TRUE(gearUp && gearDown);

    refs.manager->StartGame();
    for (int i = 0; i < 150; ++i) world.step(1.0 / 60);  // the car is set up 2.4 s after the start
    EXPECT_EQ(refs.speed->gear(), 3);
    gearUp->getComponent<engine::Button>()->click();
    EXPECT_EQ(refs.speed->gear(), 4);
    gearDown->getComponent<engine::Button>()->click();
    gearDown->getComponent<engine::Button>()->click();
    EXPECT_EQ(refs.speed->gear(), 2);

    refs.manager->gameOver(true);  // the sensitivity goes to the store at the game over
    EXPECT_FLOAT_EQ(engine::settings().getFloat("CarSensitivity"), 0.5f);
    EXPECT_TRUE(car.runEnded());
}

}  // namespace
