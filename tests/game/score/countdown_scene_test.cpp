// The fuel countdown's large number on the built-in scene: a crash in the last five seconds ends the
// countdown, and the number flashed last goes with it instead of standing frozen over the wreck. At
// every frame rate, and with hitches of a third of a second.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/process_state.h"
#include "content/scene.h"
#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/flow/manager.h"
#include "game/score/timer.h"
#include "game/vehicle/car_controller.h"

namespace game::test {
namespace {

struct FrameCase {
    const char* name;
    double dt;  /// seconds of a frame
    /// a frame of a third of a second as each second passes
    bool hitches = false;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

class CountdownCrashTest : public ::testing::TestWithParam<FrameCase> {
protected:
    CountdownCrashTest() {
        content::resetProcessState(5, {1280, 720});
        engine::settings().deleteAll();
        refs = content::buildScene(world);
        seconds(0.1);
    }

    void frame() {
        const FrameCase& c = GetParam();
        const double t = world.time().realTime();
        world.step(c.hitches && std::floor(t + c.dt) > std::floor(t) ? 1.0 / 3.0 : c.dt);
    }
    void seconds(double s) {
        const double end = world.time().time() + s - 1e-9;
        while (world.time().time() < end) frame();
    }
    template <class Done>
    bool until(Done done, double limit) {
        const double end = world.time().time() + limit;
        while (!done() && world.time().time() < end) frame();
        return done();
    }

    engine::World world;
    engine::PhysicsWorld physics{world};
    content::SceneRefs refs;
};

TEST_P(CountdownCrashTest, ACrashInTheLastSecondsTakesTheLargeNumberAway) {
    refs.manager->StartGame();
    seconds(3.5);
    Timer& timer = *refs.timer;
    CarController& car = *refs.car;
    ASSERT_TRUE(timer.isRoutineRunning("_start"));
    timer.inGmaeTimer = 4;  // the next second flashes 3
    const engine::TextLabel& big = *timer.finalMessage;
    ASSERT_TRUE(until([&] { return big.text() == "3"; }, 1.5));
    seconds(0.2);

    // a road blocker across the car's way, as the road lays them
    engine::Object& blocker = world.createObject("Blocker");
    blocker.setTag("Blocker");
    blocker.setPosition(car.object().position() + engine::Vec3(0.f, 0.8f, 8.f));
    blocker.addComponent<engine::BoxCollider>(engine::Vec3(4.f, 1.6f, 1.f));
    blocker.addComponent<engine::RigidBody>().setUseGravity(false);
    ASSERT_TRUE(until([&] { return car.dead; }, 2.0));
    const int left = timer.inGmaeTimer;

    // it fades out within about a second, and the countdown flashes no further number
    seconds(1.4);
    EXPECT_EQ(big.text(), "");
    EXPECT_EQ(big.color.a, 0.f);
    seconds(3.0);
    EXPECT_EQ(big.text(), "");
    EXPECT_EQ(timer.inGmaeTimer, left) << "the ended run's countdown stopped";
    EXPECT_TRUE(refs.manager->sceneChanging) << "the crash's end sequence, not a second game over";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, CountdownCrashTest,
                         ::testing::Values(FrameCase{"30Hz", 1.0 / 30}, FrameCase{"60Hz", 1.0 / 60},
                                           FrameCase{"144Hz", 1.0 / 144}, FrameCase{"3Hz", 1.0 / 3},
                                           FrameCase{"60HzWithHitches", 1.0 / 60, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
