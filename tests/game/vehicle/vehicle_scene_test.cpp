// The car's part of the built-in scene, wired into the whole game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
#include "game/camera/camera_follow.h"
#include "game/flow/manager.h"
#include "game/flow/scenes.h"
#include "game/flow/training_system.h"
#include "game/hud/flow_events.h"
#include "game/vehicle/cam360.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/crash_blast.h"
#include "game/vehicle/speed_changer.h"
#include "game/weapons/shootter.h"
#include "game/zombies/zombies_behaviour.h"

namespace {

// Runs the whole built-in scene in 1/60 s steps and checks the car's side of it: gear and
// sensitivity controls, gear keys, the crash blast, and two cameras that must keep clear of solid
// geometry. Tests reach the game through the SceneRefs that buildScene returns, act on a control
// or method, step the world, then read the state back. Input and settings are shared by the
// process, so they are cleared before each scene is built. The world must exist before its
// physics, and both before the scene. findBelow searches depth first and returns null when no
// descendant has the name.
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
    // No step separates this from the check below, so the slider has to reach the car within the
    // setValue call itself.
    slider->getComponent<engine::Slider>()->setValue(0.5f);
    EXPECT_FLOAT_EQ(car.CarSensitivity, 0.5f);

    engine::Object* controls = findBelow(*refs.gameScreen, "controllerCanvas");
    ASSERT_NE(controls, nullptr);
    engine::Object* gearUp = controls->findChild("GearUp");
    engine::Object* gearDown = controls->findChild("GearDown");
    ASSERT_TRUE(gearUp && gearDown);

    refs.manager->StartGame();
    // 150 steps make 2.5 s, which leaves 6 frames beyond the 144 that 2.4 s takes.
    for (int i = 0; i < 150; ++i) world.step(1.0 / 60);  // the car is set up 2.4 s after the start
    EXPECT_EQ(refs.speed->gear(), 3);
    gearUp->getComponent<engine::Button>()->click();
    EXPECT_EQ(refs.speed->gear(), 4);
    // Each click counts at once, without a step: 3 went up to 4, and two clicks down pass 3 and
    // end at 2.
    gearDown->getComponent<engine::Button>()->click();
    gearDown->getComponent<engine::Button>()->click();
    EXPECT_EQ(refs.speed->gear(), 2);

    refs.manager->gameOver(true);  // the sensitivity goes to the store at the game over
    EXPECT_FLOAT_EQ(engine::settings().getFloat("CarSensitivity"), 0.5f);
    EXPECT_TRUE(car.runEnded());
}

// The gear keys change gear where the gear controls show (a run, the training), not over the start
// screen, where they popped their speed messages over the title.
TEST(VehicleSceneTest, TheGearKeysDoNothingOnTheStartScreen) {
    engine::input().clear();
    engine::settings().deleteAll();
    engine::World world;
    engine::PhysicsWorld physics(world);
    const content::SceneRefs refs = content::buildScene(world);
    std::vector<std::string> shown;
    // The hook is shared by the process and holds a reference to a local vector, hence the reset
    // at the end of the test.
    game::FlowEvents::messageShown = [&shown](const std::string& text) { shown.push_back(text); };
    const auto seconds = [&](double s) {
        // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole
        // number does not lose one: 3.5 s gives 210 steps.
        for (int i = int(s * 60 + 0.5); i > 0; --i) {
            engine::input().beginFrame();
            world.step(1.0 / 60);
        }
    };
    // Press and release each get their own input frame and step, so the game sees the key held for
    // exactly one step.
    const auto tapKey = [&](engine::Key key) {
        engine::input().beginFrame();
        engine::input().setKey(key, true);
        world.step(1.0 / 60);
        engine::input().beginFrame();
        engine::input().setKey(key, false);
        world.step(1.0 / 60);
    };
    const auto tapAll = [&] {
        for (engine::Key key : {engine::Key::W, engine::Key::S, engine::Key::Up, engine::Key::Down})
            tapKey(key);
    };
    seconds(0.1);
    const int gear = refs.speed->gear();
    tapAll();
    // Changes of gear from the four keys could cancel out and leave the same number, so the empty
    // message list is the stricter of the two checks.
    EXPECT_EQ(shown, std::vector<std::string>{}) << "on the start screen";
    EXPECT_EQ(refs.speed->gear(), gear);

    refs.manager->StartGame();
    seconds(3.5);
    tapKey(engine::Key::W);
    EXPECT_EQ(refs.speed->gear(), 4) << "during a run";
    // The list has not been cleared since the scene was built, so this also shows that the start
    // of the run put up no message of its own.
    EXPECT_EQ(shown, std::vector<std::string>{" Speed change by +33% "});

    refs.manager->gameOver(true);
    seconds(11.0);
    // Without this the key check below could pass on some other screen and prove nothing about
    // this one.
    ASSERT_TRUE(refs.startScreen->activeInHierarchy());
    // Drops the run's own message and whatever the game over showed, so only the taps that follow
    // count.
    shown.clear();
    tapAll();
    EXPECT_EQ(shown, std::vector<std::string>{}) << "back on the start screen";
    // The gear reached in the run is still in place; the taps moved it neither up nor down.
    EXPECT_EQ(refs.speed->gear(), 4);
    game::FlowEvents::messageShown = nullptr;
}

/// The built-in scene three seconds into a run: the car drives.
class RunningScene : public ::testing::Test {
protected:
    // The members are already initialised when this body runs, so the scene is built by then. The
    // 180 steps take the run 0.6 s past the car's set-up at 2.4 s.
    RunningScene() {
        world.step(1.0 / 60);
        refs.manager->StartGame();
        for (int i = 0; i < 180; ++i) world.step(1.0 / 60);
    }
    // Called from the initialiser of refs, when world and physics exist but car is not yet bound,
    // so it must not use car.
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
    // A box 1.6 high centred 0.8 up stands from the car's origin height to 1.6 above it. With a
    // depth of 1, its near face is 7.5 units ahead along z.
    blocker.setPosition(car.object().position() + engine::Vec3(0.f, 0.8f, 8.f));
    blocker.addComponent<engine::BoxCollider>(engine::Vec3(4.f, 1.6f, 1.f));
    // Without gravity the blocker stays at the height it was placed at.
    blocker.addComponent<engine::RigidBody>().setUseGravity(false);
    // A limit of 120 frames, or 2 s, makes a car that never crashes fail the assertion below
    // instead of looping for ever.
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
        // Samples the last frame of every half second: i = 29, 59 and so on to 299, ten checks in
        // 5 s.
        if (i % 30 != 29) continue;
        const engine::Vec3 p =
            lens->worldToScreenPoint(car.object().position() + engine::Vec3(0.f, 0.8f, 0.f), screen);
        EXPECT_GT(p.z, 0.f) << "frame " << i;
        // A tenth of the screen is kept clear at each edge, so x must lie between 128 and 1152 and
        // y between 72 and 648.
        EXPECT_TRUE(p.x > 0.1f * screen.x && p.x < 0.9f * screen.x && p.y > 0.1f * screen.y &&
                    p.y < 0.9f * screen.y)
            << "frame " << i << " at " << p.x << ", " << p.y;
    }
}

TEST_F(RunningScene, TheWallTurnsCameraNeverSitsInsideSolidGeometryAndKeepsTheCarInView) {
    // a heap of bricks where the turn's camera passes behind the car
    engine::Object& heap = world.createObject("BrickHeap");
    // With the size below, the heap fills heights 2.5 to 5.5 above the car's origin and 7.5 to
    // 10.5 units behind it.
    heap.setPosition(car.object().position() + engine::Vec3(0.f, 4.f, -9.f));
    heap.addComponent<engine::BoxCollider>(engine::Vec3(4.f, 3.f, 3.f));
    // Starts the turn directly, so the test needs no wall to break.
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
        // The sphere's radius is the near clip distance, so solid geometry close enough to be cut
        // open by the lens counts as well. Triggers are left out because they are not solid.
        engine::Physics::overlapSphere(at, lens->nearClip, found, engine::kDefaultQueryMask,
                                       engine::QueryTriggerInteraction::Ignore);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(found.empty()) << "inside " << found.front()->object().name() << " at frame " << frames;
        // The lens is a child of the camera object; standing more than 0.1 above it means the lens
        // was moved off its mount. At least one such frame is needed, or the heap never tested
        // anything.
        if (at.y > car.Cam360->Cam->position().y + 0.1f) ++lifted;
        const engine::Vec3 p =
            lens->worldToScreenPoint(car.object().position() + engine::Vec3(0.f, 1.f, 0.f), {1280.f, 720.f});
        if (p.z > 0.f && p.x > 0.f && p.x < 1280.f && p.y > 0.f && p.y < 720.f) ++inView;
    }
    EXPECT_GT(frames, 500);
    EXPECT_GT(lifted, 0) << "the heap was in the camera's way";
    // Multiplying first keeps the integer division useful: 555 frames give 499, so at least 500
    // must show the car.
    EXPECT_GT(inView, frames * 9 / 10) << "the car stays in view through the turn";
}

// The first hit of a session on the training zombie, through a stack of bricks in the line of fire: the
// shot reaches the zombie (the bricks only take a hole), and the bullet camera trails the bullet without
// ever sitting inside the bricks, the bullet in view.
TEST(VehicleSceneTest, TheBulletCameraNeverSitsInsideWhatTheBulletFliesThrough) {
    engine::input().clear();
    engine::input().setPlatform(engine::Platform::Other);
    engine::settings().deleteAll();
    engine::World world;
    engine::PhysicsWorld physics(world);
    const content::SceneRefs refs = content::buildScene(world);
    world.step(1.0 / 60);
    refs.scenes->TrainingSeason();
    for (int i = 0; i < 150; ++i) world.step(1.0 / 60);
    game::TrainingSystem& training = *refs.training;
    ASSERT_TRUE(training.isActiveAndEnabled());
    engine::Object* zombie = nullptr;
    // There is no early exit, so the last training element with the behaviour is the one used;
    // empty references are skipped.
    for (const engine::ObjectRef& e : training.elements)
        if (e && e->getComponent<game::ZombiesBehaviour>()) zombie = e.get();
    ASSERT_NE(zombie, nullptr);
    zombie->setActive(true);
    world.step(1.0 / 60);

    engine::Object& muzzle = refs.shooter->object();
    engine::Object& gun = *muzzle.parent();
    const engine::Vec3 chest = zombie->position() + engine::Vec3(0.f, 1.3f, 0.f);
    // The muzzle sits off the gun's pivot, so turning the gun also moves the muzzle and changes
    // the line to the chest. Repeating the turn lets the aim settle on that line.
    for (int i = 0; i < 3; ++i) gun.lookAt(gun.position() + (chest - muzzle.position()));
    // bricks across the line of fire, half-way
    const engine::Vec3 half = glm::mix(muzzle.position(), chest, 0.5f);
    engine::Object& bricks = world.createObject("Bricks");
    bricks.setTag("Bricks");
    bricks.setPosition(half);
    bricks.addComponent<engine::BoxCollider>(engine::Vec3(3.f, 2.f, 1.f));

    engine::Object* bulletCam = world.find("BulletCamera");
    ASSERT_NE(bulletCam, nullptr);
    engine::Object* lensObject = bulletCam->findChild("Lens");
    ASSERT_NE(lensObject, nullptr);
    auto* lens = lensObject->getComponent<engine::Camera>();
    engine::input().beginFrame();
    engine::input().setKey(engine::Key::LeftControl, true);
    world.step(1.0 / 60);
    engine::input().beginFrame();
    // The loop below opens no new input frame, so its first step is the one that sees this
    // release.
    engine::input().setKey(engine::Key::LeftControl, false);
    ASSERT_TRUE(refs.shooter->effectInprogress) << "the first hit's shot plays";
    // Taking the bullet from the camera's own target means the view check watches the same object
    // the camera follows.
    engine::Object* bullet = bulletCam->getComponent<game::CameraFollow>()->target.get();
    ASSERT_NE(bullet, nullptr);

    std::vector<engine::Collider*> found;
    int frames = 0, movedOn = 0, bulletInView = 0;
    // The shot normally ends the loop by clearing effectInprogress; 600 frames, or 10 s, is the
    // upper limit.
    while (refs.shooter->effectInprogress && frames < 600) {
        world.step(1.0 / 60);
        if (!lensObject->activeInHierarchy()) continue;
        ASSERT_EQ(engine::Camera::active(world), lens);
        ++frames;
        const engine::Vec3 at = lensObject->position();
        engine::Physics::overlapSphere(at, lens->nearClip, found, engine::kDefaultQueryMask,
                                       engine::QueryTriggerInteraction::Ignore);
        EXPECT_TRUE(found.empty()) << "inside " << found.front()->object().name() << " at frame " << frames;
        // Counts frames in which the lens stands away from its parent, the sign that it had to
        // avoid the bricks.
        if (glm::distance(at, bulletCam->position()) > 0.01f) ++movedOn;
        const engine::Vec3 p = lens->worldToScreenPoint(bullet->position(), {1280.f, 720.f});
        // Depth is compared with the near clip distance rather than zero, because a bullet closer
        // than that would not be drawn.
        if (p.z > lens->nearClip && p.x > 0.f && p.x < 1280.f && p.y > 0.f && p.y < 720.f) ++bulletInView;
    }
    EXPECT_GT(frames, 120);
    EXPECT_GT(movedOn, 0) << "the bricks were in the camera's way";
    EXPECT_GT(bulletInView, frames * 9 / 10) << "the bullet stays in view";
}

}  // namespace
