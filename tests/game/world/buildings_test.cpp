#include <gtest/gtest.h>

#include <vector>

#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "game/world/building_handler.h"
#include "game/world/building_shake_down.h"

namespace game {
namespace {

constexpr double kFrame = 1.0 / 16.0;  // exact in binary, so waits end on whole frames
/// units a building sinks in a frame of kFrame: 3 a second
constexpr float kFrameSink = 3.f / 16.f;

class BuildingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Object& group = world.createObject("Buildings");
        group.setPosition({0.f, 0.f, 90.f});
        for (int i = 0; i < 3; ++i) {
            engine::Object& b = world.createObject("Building", &group);
            b.setLocalPosition({25.f, 0.f, 20.f * float(i)});
            buildings.push_back(&b.addComponent<BuildingShakeDown>());
        }
        group.addComponent<engine::BoxCollider>(engine::Vec3(24.f, 6.f, 8.f)).setTrigger(true);
        handler = &group.addComponent<BuildingHandler>();
        engine::Object& car = world.createObject("Car");
        car.setTag("Player");
        carCollider = &car.addComponent<engine::BoxCollider>();
        engine::Object& other = world.createObject("Zombie");
        other.setTag("Zombie");
        otherCollider = &other.addComponent<engine::BoxCollider>();
        world.step(kFrame);  // the handler gathers its buildings on its first frame
    }
    bool moved(int i) const {
        return buildings[std::size_t(i)]->object().localPosition() !=
               buildings[std::size_t(i)]->intialLocation;
    }

    engine::World world;
    std::vector<BuildingShakeDown*> buildings;
    BuildingHandler* handler = nullptr;
    engine::Collider* carCollider = nullptr;
    engine::Collider* otherCollider = nullptr;
};

TEST_F(BuildingsTest, TheCarStartsTheBuildingsAQuarterSecondApart) {
    ASSERT_EQ(handler->buildings.size(), 3u);
    handler->onTriggerEnter(*otherCollider);
    world.step(kFrame);
    EXPECT_FALSE(moved(0));

    const double entered = world.time().time();
    handler->onTriggerEnter(*carCollider);
    std::vector<double> started(3, -1.0);
    for (int frame = 0; frame < 20; ++frame) {
        for (int i = 0; i < 3; ++i)
            if (started[std::size_t(i)] < 0 && moved(i))
                started[std::size_t(i)] = world.time().time() - entered;
        world.step(kFrame);
    }
    EXPECT_NEAR(started[0], 0.0, 1e-6);
    EXPECT_NEAR(started[1], 0.25, 1e-6);
    EXPECT_NEAR(started[2], 0.5, 1e-6);
    // each trembles about its place and sinks 3 units a second
    for (const BuildingShakeDown* b : buildings) {
        const engine::Vec3 p = b->object().localPosition();
        EXPECT_LE(std::abs(p.x - b->intialLocation.x), 0.25f + 1e-5f);
        EXPECT_LE(std::abs(p.z - b->intialLocation.z), 0.25f + 1e-5f);
    }
    const float y = buildings[0]->object().localPosition().y;
    world.step(kFrame);
    EXPECT_NEAR(buildings[0]->object().localPosition().y, y - kFrameSink, 1e-5f);
}

TEST_F(BuildingsTest, ResetPutsSunkenBuildingsBackAndStopsEveryShake) {
    handler->onTriggerEnter(*carCollider);
    for (int frame = 0; frame < 5; ++frame) world.step(kFrame);
    handler->onTriggerEnter(*carCollider);  // a second sequence: the first building shakes twice over
    float y = buildings[0]->object().localPosition().y;
    world.step(kFrame);
    EXPECT_NEAR(buildings[0]->object().localPosition().y, y - 2.f * kFrameSink, 1e-5f);

    buildings[0]->resetSelf();
    EXPECT_EQ(buildings[0]->object().localPosition(), buildings[0]->intialLocation);
    for (int frame = 0; frame < 3; ++frame) world.step(kFrame);
    EXPECT_FALSE(moved(0));

    handler->ResetBuildings();
    for (int frame = 0; frame < 30; ++frame) world.step(kFrame);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(moved(i)) << i;
}

// 0.05 a frame at 60 frames a second, as it was tuned: 3 units a second of real time at any frame time,
// in slow motion too.
class BuildingSinkTest : public ::testing::TestWithParam<double> {};

TEST_P(BuildingSinkTest, SinksThreeUnitsARealSecondAtEveryFrameTime) {
    engine::World world;
    engine::Object& b = world.createObject("Building");
    auto& building = b.addComponent<BuildingShakeDown>();
    const double dt = GetParam();
    world.step(dt);
    for (float scale : {1.f, 0.05f}) {
        world.time().setTimeScale(scale);
        building.resetSelf();
        const float y = b.localPosition().y;
        building.startShakeDown();
        // the start sinks it by the frame it began in; each frame after by that frame's length
        const int frames = static_cast<int>(std::lround(1.0 / dt)) - 1;
        for (int i = 0; i < frames; ++i) world.step(dt);
        EXPECT_NEAR(y - b.localPosition().y, 3.f * float(frames + 1) * float(dt), 1e-3f) << scale;
        EXPECT_NEAR(y - b.localPosition().y, 3.f, 0.01f) << scale;
    }
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, BuildingSinkTest,
                         ::testing::Values(1.0 / 30, 1.0 / 60, 1.0 / 144, 1.0 / 3),
                         [](const auto& info) { return std::to_string(int(1.0 / info.param + 0.5)) + "Hz"; });

}  // namespace
}  // namespace game
