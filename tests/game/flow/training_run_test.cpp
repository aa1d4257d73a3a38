// Whole training runs on the built-in scene with physics and the pointer path: the player presses the
// training control, closes each message with a tap, steers the standing car with the keys (or the tilt on
// a phone), deals with each object with the real gun (aimed, then fired with the desktop keys) and lands
// in a real run. A second training in the same session finds its objects as they were at the start and
// can be finished too.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/scene.h"
#include "engine/input/input.h"
#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_events.h"
#include "game/flow/manager.h"
#include "game/flow/training_system.h"
#include "game/vehicle/car_controller.h"
#include "game/weapons/barrel.h"
#include "game/weapons/fuel_barrel.h"
#include "game/weapons/shootter.h"
#include "game/world/road_blockes.h"
#include "game/zombies/shot_recevied.h"
#include "game/zombies/zombies_behaviour.h"
#include "tests/game/flow/flow_fixture.h"

namespace game::test {
namespace {

using engine::Key;
using engine::Vec3;

/// degrees the player can turn the gun from straight ahead: across, and up or down
constexpr float kYawReach = 60.f;
constexpr float kPitchReach = 10.f;
constexpr int kFinger = 3;

float signedDegrees(float d) {
    return d > 180.f ? d - 360.f : d;
}

class TrainingRunTest : public ::testing::Test {
protected:
    TrainingRunTest() {
        engine::Screen::set(1280, 720);
        engine::input().clear();
        engine::input().setPlatform(engine::Platform::Other);
        resetProgramState();
        refs = content::buildScene(world);
        world.addSystem(pointer);
        training = refs.training.get();
        step();
    }
    ~TrainingRunTest() override { world.removeSystem(pointer); }

    void step(Key key = Key::A, bool down = false) {
        engine::input().beginFrame();
        if (down) engine::input().setKey(key, true);
        world.step(kDt);
        if (down) {
            engine::input().beginFrame();
            engine::input().setKey(key, false);
            world.step(kDt);
        }
    }
    void seconds(double s) {
        for (int i = framesFor(s); i > 0; --i) step();
    }
    /// Steps until `done` holds, for at most `limit` seconds; false when it never did.
    template <class Done>
    bool until(Done done, double limit) {
        for (int i = framesFor(limit); i > 0 && !done(); --i) step();
        return done();
    }

    /// A finger taps the on-screen control of that name, as the pointer path sees it.
    void tap(const std::string& name) {
        engine::Vec2 centre;
        ASSERT_TRUE(engine::UiEvents::centerOf(world, name, {1280.f, 720.f}, centre)) << name;
        engine::input().beginFrame();
        engine::input().touch(kFinger, engine::TouchPhase::Began, centre);
        world.step(kDt);
        engine::input().beginFrame();
        engine::input().touch(kFinger, engine::TouchPhase::Ended, centre);
        world.step(kDt);
    }

    /// Turns the gun so that its line of fire crosses `target`, as a drag would, within the drag's reach.
    void aimAt(Vec3 target) {
        engine::Object& muzzle = refs.shooter->object();
        engine::Object& gun = *muzzle.parent();
        for (int i = 0; i < 3; ++i) gun.lookAt(gun.position() + (target - muzzle.position()));
        const Vec3 e = gun.eulerAngles();
        EXPECT_LE(std::fabs(signedDegrees(e.x)), kPitchReach) << "out of the drag's reach";
        EXPECT_LE(std::fabs(signedDegrees(e.y)), kYawReach) << "out of the drag's reach";
    }

    engine::Object& element(int i) { return *training->elements[static_cast<std::size_t>(i)]; }
    std::string message() const { return training->textMessage->getComponent<engine::TextLabel>()->text(); }
    bool panelShown() const { return training->panel->activeInHierarchy(); }
    bool started(engine::Object& o) const { return o.activeInHierarchy(); }

    /// One step: its object shows a second after its message, the player closes the message and deals
    /// with the object. Returns when the step's object has moved the training on.
    void playStep(int i, Key key, Vec3 aimOffset) {
        const int counterBefore = training->counter;
        ASSERT_FALSE(element(i).activeSelf()) << "step " << i;
        ASSERT_TRUE(until([&] { return element(i).activeSelf(); }, 1.2)) << "step " << i;
        EXPECT_EQ(training->counter, counterBefore + 1);
        ASSERT_TRUE(until([&] { return training->takeinput; }, 1.1));
        tap("Message");
        EXPECT_FALSE(panelShown());

        aimAt(element(i).position() + aimOffset);
        step(key, true);
        // the object's report opens the panel for the next message (the first zombie hit of a session
        // plays its slow-motion shot first)
        ASSERT_TRUE(until([&] { return panelShown(); }, 2.0)) << "step " << i << " did not move on";
        ASSERT_TRUE(
            until([&] { return world.time().timeScale() == 1.f && !refs.shooter->effectInprogress; }, 5));
        expectStanding();
    }

    /// A step about a control: its message is closed, then `use` works the control; returns when the
    /// step has moved the training on.
    template <class Use>
    void playControlStep(int i, Use use) {
        ASSERT_TRUE(until([&] { return element(i).activeSelf(); }, 1.2)) << "step " << i;
        ASSERT_TRUE(until([&] { return training->takeinput; }, 1.1));
        tap("Message");
        EXPECT_FALSE(panelShown());
        use();
        ASSERT_TRUE(until([&] { return panelShown(); }, 2.0)) << "step " << i << " did not move on";
    }
    /// The car keeps its place along the training road (it may have steered sideways).
    void expectStanding() {
        const Vec3 p = refs.car->object().position();
        EXPECT_EQ(p.z, carSpot.z) << "the car stands while the training shows";
        EXPECT_EQ(p.y, carSpot.y);
    }
    /// A key held down for `s` seconds.
    void holdKey(Key key, double s) {
        engine::input().beginFrame();
        engine::input().setKey(key, true);
        world.step(kDt);
        for (int i = framesFor(s); i > 0; --i) {
            engine::input().beginFrame();
            world.step(kDt);
        }
        engine::input().beginFrame();
        engine::input().setKey(key, false);
        world.step(kDt);
    }

    /// A finger holds the on-screen control of that name for `s` seconds.
    void hold(const std::string& name, double s) {
        engine::Vec2 centre;
        ASSERT_TRUE(engine::UiEvents::centerOf(world, name, {1280.f, 720.f}, centre)) << name;
        engine::input().beginFrame();
        engine::input().touch(kFinger, engine::TouchPhase::Began, centre);
        world.step(kDt);
        for (int i = framesFor(s); i > 0; --i) {
            engine::input().beginFrame();
            world.step(kDt);
        }
        engine::input().beginFrame();
        engine::input().touch(kFinger, engine::TouchPhase::Ended, centre);
        world.step(kDt);
    }

    /// Presses the training control and waits for the training screen.
    void enterTraining() {
        tap("Training");
        ASSERT_TRUE(until([&] { return training->isActiveAndEnabled(); }, 1.1));
        EXPECT_TRUE(refs.trainingScreen->activeInHierarchy());
        EXPECT_EQ(training->counter, 0);
        carSpot = training->carSpot->position();
    }

    /// The steering step, by the keys its text names: the car steers as on the road, without driving on.
    void playSteerStep() {
        playControlStep(0, [&] {
            const float x = refs.car->object().position().x;
            holdKey(Key::D, 0.1);
            const float right = refs.car->object().position().x;
            EXPECT_GT(right, x + 0.5f) << "D steers right";
            EXPECT_FALSE(panelShown()) << "a short steer passed the step";
            holdKey(Key::A, 0.5);
            EXPECT_LT(refs.car->object().position().x, right - 0.5f) << "A steers left";
            expectStanding();
        });
    }

    /// Plays every step; returns the game time of the last report.
    double playSteps() {
        const Vec3 chest{0.f, 1.3f, 0.f}, drum{0.f, 0.6f, 0.f}, barrier{0.f, 0.55f, 0.f};
        playSteerStep();
        playStep(1, Key::LeftControl, chest);
        EXPECT_EQ(element(1).getComponent<ZombiesBehaviour>(), nullptr)
            << "a training zombie's behaviour goes";
        // the flame's step asks to hold the control for a second; a tap is not enough
        playControlStep(2, [&] {
            tap("Flame");
            seconds(0.5);
            EXPECT_FALSE(panelShown()) << "a tap on the flame passed its step";
            hold("Flame", 1.2);
        });
        playStep(3, Key::LeftControl, drum);
        playStep(4, Key::LeftControl, drum);
        // the gears' step: the W key as its text says (the + and - controls do the same)
        playControlStep(5, [&] { step(Key::W, true); });
        playStep(6, Key::LeftShift, barrier);  // the rocket's blast reaches the blocker
        return world.time().time();
    }

    /// The hand-over: the closing message, the manager's start 3 s after the last report, the real run.
    void expectHandOver(double lastReport, std::size_t gamesBefore) {
        EXPECT_EQ(training->counter, 7);
        EXPECT_TRUE(until([&] { return services.customEvents().size() > gamesBefore; }, 3.2));
        EXPECT_NEAR(world.time().time() - lastReport, 3.0, 0.05);
        EXPECT_EQ(message(), "Well done, you are ready!\nHere comes the real road...");

        seconds(2.5);
        EXPECT_FALSE(refs.trainingScreen->activeInHierarchy());
        EXPECT_TRUE(refs.gameScreen->activeInHierarchy());
        EXPECT_FALSE(training->ground->activeInHierarchy());
        CarController& car = *refs.car;
        EXPECT_NEAR(car.object().position().z, 0.f, 2.f);
        const float z = car.object().position().z;
        seconds(1);
        EXPECT_GT(car.object().position().z, z + 5.f) << "the real run drives";
    }

    Services services;
    engine::World world;
    engine::PhysicsWorld physics{world};
    engine::UiEvents pointer{engine::input()};
    content::SceneRefs refs;
    TrainingSystem* training = nullptr;
    Vec3 carSpot{0.f};
};

TEST_F(TrainingRunTest, APressOfTrainingTeachesEachObjectAndLandsInARealRun) {
    ASSERT_NE(training, nullptr);
    ASSERT_EQ(training->elements.size(), 7u);
    ASSERT_EQ(training->messages.size(), 8u);
    seconds(0.5);
    enterTraining();
    expectHandOver(playSteps(), 0);
}

TEST_F(TrainingRunTest, ASecondTrainingInTheSameSessionFindsItsObjectsAsAtTheStart) {
    std::vector<Vec3> places;
    for (int i = 0; i < 7; ++i) places.push_back(element(i).localPosition());
    seconds(0.5);
    enterTraining();
    expectHandOver(playSteps(), 0);
    // the run spends every bullet and rocket: the training after it loads the gun again
    Shootter& gun = *refs.shooter;
    for (int i = 0; i < 4000 && (gun.bulletInGameCount > 0 || gun.bajukaInGameCount > 0); ++i) {
        gun.Shoot();
        gun.ShootLauncher();
        step();
    }
    ASSERT_EQ(gun.bulletInGameCount, 0);
    ASSERT_EQ(gun.bajukaInGameCount, 0);
    ASSERT_FALSE(refs.car->runEnded());
    refs.manager->gameOver(true);
    ASSERT_TRUE(until([&] { return refs.startScreen->activeInHierarchy(); }, 12));
    seconds(0.5);

    enterTraining();
    EXPECT_EQ(gun.bulletInGameCount, gun.bulletsAlloted);
    EXPECT_EQ(gun.bajukaInGameCount, gun.bajukaAlloted);
    EXPECT_EQ(gun.bulletText->text(), std::to_string(gun.bulletsAlloted));
    EXPECT_EQ(refs.car->object().position(), carSpot) << "the car is parked on its spot again";
    for (int i = 0; i < 7; ++i) {
        EXPECT_FALSE(element(i).activeSelf()) << i;
        EXPECT_EQ(element(i).localPosition(), places[static_cast<std::size_t>(i)]) << i;
    }
    auto* zombie = element(1).getComponent<ZombiesBehaviour>();
    ASSERT_NE(zombie, nullptr);
    EXPECT_EQ(zombie->currentHealth(), 100);
    std::vector<ShotRecevied*> zones;
    element(1).getComponentsInChildren(zones, true);
    ASSERT_FALSE(zones.empty());
    for (auto* zone : zones) EXPECT_EQ(zone->zombie.get(), zombie);
    auto* barrel = element(3).getComponent<Barrel>();
    EXPECT_TRUE(barrel->colliderB->enabled());
    EXPECT_TRUE(barrel->mesh->enabled());
    EXPECT_TRUE(barrel->shadow->activeSelf());
    auto* fuel = element(4).getComponent<FuelBarrel>();
    EXPECT_TRUE(fuel->colliderB->enabled());
    EXPECT_TRUE(fuel->auraParticle->activeSelf());
    EXPECT_TRUE(fuel->message->activeSelf());
    auto* blocker = element(6).getComponent<RoadBlockes>();
    EXPECT_TRUE(blocker->shadow->activeSelf());
    EXPECT_GT(std::fabs(element(6).localRotation().w), 0.9999f) << "upright";

    // and it can be played through again, to a second real run
    expectHandOver(playSteps(), 1);
}

TEST_F(TrainingRunTest, OnAPhoneTheStandingCarAnswersTheTilt) {
    engine::input().setPlatform(engine::Platform::Android);
    seconds(0.5);
    enterTraining();
    playControlStep(0, [&] {
        engine::input().setAcceleration(Vec3(-0.3f, 0.f, 0.f));
        seconds(0.5);
        EXPECT_LT(refs.car->object().position().x, carSpot.x - 1.f) << "a tilt to the left steers left";
        engine::input().setAcceleration(Vec3(0.f));
        expectStanding();
    });
    EXPECT_EQ(refs.car->travelSpeed(), 0.f) << "the trace's speed: the car does not drive on";
}

}  // namespace
}  // namespace game::test
