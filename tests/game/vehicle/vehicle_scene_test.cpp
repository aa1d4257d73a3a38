// The car's part of the built-in scene, wired into the whole game.

#include <gtest/gtest.h>

#include "content/scene.h"
#include "engine/input/input.h"
#include "engine/object/object.h"
#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/settings_store.h"
#include "engine/render/camera.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/widgets.h"
#include "game/flow/manager.h"
#include "game/vehicle/cam360.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/crash_blast.h"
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

/// The built-in scene three seconds into a run: the car drives.
class RunningScene : public ::testing::Test {
protected:
    RunningScene() {
        world.step(1.0 / 60);
        refs.manager->StartGame();
        for (int i = 0; i < 180; ++i) world.step(1.0 / 60);
    }
    content::SceneRefs build() {
        engine::input().clear();
        engine::settings().deleteAll();
        return content::buildScene(world);
    }

    // in this order: each is made from the ones above it
    engine::World world;
    engine::PhysicsWorld physics{world};
    content::SceneRefs refs = build();
    game::CarController& car = *refs.car;
};

TEST_F(RunningScene, ACrashExplodesAtTheImpactAndTheThrownCameraKeepsTheWreckInView) {
    auto* blast = world.findComponent<game::CrashBlast>();
    ASSERT_NE(blast, nullptr);
    ASSERT_TRUE(blast->blast && blast->lens);
    // a road blocker across the car's way, as the road lays them
    engine::Object& blocker = world.createObject("Blocker");
    blocker.setTag("Blocker");
    blocker.setPosition(car.object().position() + engine::Vec3(0.f, 0.8f, 8.f));
    blocker.addComponent<engine::BoxCollider>(engine::Vec3(4.f, 1.6f, 1.f));
    blocker.addComponent<engine::RigidBody>().setUseGravity(false);
    int frames = 0;
    while (!car.dead && frames++ < 120) world.step(1.0 / 60);
    ASSERT_TRUE(car.dead);
    world.step(1.0 / 60);

    engine::Object& fire = blast->blast->object();
    EXPECT_TRUE(fire.activeInHierarchy());
    EXPECT_TRUE(blast->blast->isPlaying());
    EXPECT_LT(glm::distance(fire.position(), car.object().position()), 4.f);
    const engine::Vec2 screen(1280.f, 720.f);
    auto* lens = blast->lens->getComponent<engine::Camera>();
    ASSERT_NE(lens, nullptr);
    EXPECT_EQ(engine::Camera::active(world), lens);
    // the wreck's centre stays on screen, in front of the lens, through the wreck's five seconds
    for (int i = 0; i < 300; ++i) {
        world.step(1.0 / 60);
        if (i % 30 != 29) continue;
        const engine::Vec3 p =
            lens->worldToScreenPoint(car.object().position() + engine::Vec3(0.f, 0.8f, 0.f), screen);
        EXPECT_GT(p.z, 0.f) << "frame " << i;
        EXPECT_TRUE(p.x > 0.1f * screen.x && p.x < 0.9f * screen.x && p.y > 0.1f * screen.y &&
                    p.y < 0.9f * screen.y)
            << "frame " << i << " at " << p.x << ", " << p.y;
    }
}

TEST_F(RunningScene, TheWallTurnsCameraNeverSitsInsideSolidGeometryAndKeepsTheCarInView) {
    // a heap of bricks where the turn's camera passes behind the car
    engine::Object& heap = world.createObject("BrickHeap");
    heap.setPosition(car.object().position() + engine::Vec3(0.f, 4.f, -9.f));
    heap.addComponent<engine::BoxCollider>(engine::Vec3(4.f, 3.f, 3.f));
    car.WallBreakingEffectMethod();
    engine::Object* lensObject = car.Cam360->Cam->findChild("Lens");
    ASSERT_NE(lensObject, nullptr);
    auto* lens = lensObject->getComponent<engine::Camera>();
    std::vector<engine::Collider*> found;
    int inView = 0, frames = 0, lifted = 0;
    const double end = world.time().realTime() + 11.0;
    while (world.time().realTime() < end) {
        world.step(1.0 / 60);
        if (!lensObject->activeInHierarchy()) continue;
        ++frames;
        const engine::Vec3 at = lensObject->position();
        engine::Physics::overlapSphere(at, lens->nearClip, found, engine::kDefaultQueryMask,
                                       engine::QueryTriggerInteraction::Ignore);
        EXPECT_TRUE(found.empty()) << "inside " << found.front()->object().name() << " at frame " << frames;
        if (at.y > car.Cam360->Cam->position().y + 0.1f) ++lifted;
        const engine::Vec3 p =
            lens->worldToScreenPoint(car.object().position() + engine::Vec3(0.f, 1.f, 0.f), {1280.f, 720.f});
        if (p.z > 0.f && p.x > 0.f && p.x < 1280.f && p.y > 0.f && p.y < 720.f) ++inView;
    }
    EXPECT_GT(frames, 500);
    EXPECT_GT(lifted, 0) << "the heap was in the camera's way";
    EXPECT_GT(inView, frames * 9 / 10) << "the car stays in view through the turn";
}

}  // namespace
