// On the built-in scene, a run the player leaves to drive straight on does not end in its first stretch:
// the first piece keeps the car's starting lane free of blockers and barrels for 150 units, whatever the
// seed lays out, at a fast frame rate and at the engine's longest frame.

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "content/process_state.h"
#include "content/scene.h"
#include "engine/object/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/settings_store.h"
#include "game/flow/manager.h"
#include "game/vehicle/car_controller.h"
#include "game/zombies/hit_events.h"

namespace {

/// units of the run's first stretch kept free, from the car's start; and from the car's middle to where
/// its box reaches what stands in the stretch's last unit
constexpr float kStretch = 150.f;
constexpr float kCarReach = 3.f;

TEST(StartLaneTest, ARunDrivenStraightOnGetsThroughItsFirstStretch) {
    struct Schedule {
        double frame;
        int seeds;
    };
    for (const Schedule& s : {Schedule{1.0 / 30, 16}, Schedule{1.0 / 3, 6}}) {
        for (int seed = 1; seed <= s.seeds; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", " << s.frame << " s frames");
            content::resetProcessState(uint64_t(seed), {1280, 720});
            engine::settings().deleteAll();
            auto world = std::make_unique<engine::World>();
            engine::PhysicsWorld physics(*world);
            const content::SceneRefs refs = content::buildScene(*world);
            std::vector<std::string> crashes;
            game::HitEvents::crash = [&](std::string_view into) { crashes.emplace_back(into); };
            refs.manager->StartGame();
            for (double t = 0; t < 3.0; t += s.frame) world->step(s.frame);
            const game::CarController& car = *refs.car;
            const float end = car.intialsPos.z + kStretch - kCarReach;
            for (int i = 0; i < 3000 && car.object().position().z < end && !car.runEnded(); ++i)
                world->step(s.frame);
            game::HitEvents::crash = nullptr;
            EXPECT_TRUE(crashes.empty()) << crashes.front() << " at " << car.object().position().z;
            EXPECT_GE(car.object().position().z, end);
        }
    }
}

}  // namespace
