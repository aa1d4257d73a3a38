// A car-shaped kinematic body drives the built-in road for several full cycles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/builders.h"
#include "engine/core/random.h"
#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/world/building_shake_down.h"
#include "game/world/path_maper.h"
#include "game/world/path_unit.h"
#include "game/world/wall_maker.h"
#include "tests/game/world/road_test_support.h"

namespace game {
namespace {

constexpr double kFrame = 0.02;
constexpr float kSpeed = 90.f;  /// units per second, faster than any gear
constexpr int kCycles = 4;

/// A body of the car's size and tag, with nothing else of the car.
engine::Object& carShape(engine::World& world) {
    engine::Object& car = world.createObject("Car");
    car.setTag("Player");
    car.addComponent<engine::RigidBody>().setKinematic(true);
    car.addComponent<engine::BoxCollider>(engine::Vec3(2.2f, 1.6f, 4.9f), engine::Vec3(0.f, 0.9f, 0.f));
    return car;
}

TEST(RoadDrive, TheRoadNeverEndsAndMakesNothingNewOnTheWay) {
    engine::World world;
    engine::PhysicsWorld physics(world);
    engine::random().setSeed(2024);
    content::SceneRefs refs;
    content::buildWorld(world, refs);
    PathMaper& road = *refs.road;
    ASSERT_GE(road.units.size(), 3u);

    engine::Object& car = carShape(world);
    road.IntialSetup();  // the manager's call at the start of a run
    world.step(kFrame);

    test::LogCapture log;
    const std::size_t objects = world.objectCount();
    std::vector<PathUnit*> pieces;
    for (const auto& u : road.units) pieces.push_back(u.get());
    const float pieceLength = pieces[1]->object().position().z;
    const float cycle = pieceLength * float(pieces.size());
    std::map<PathUnit*, float> placedAt;
    for (PathUnit* p : pieces) placedAt[p] = p->object().position().z;
    int recycled = 0, wallsRebuilt = 0;
    std::vector<BuildingShakeDown*> buildings;
    for (PathUnit* p : pieces) p->object().getComponentsInChildren(buildings);
    float deepest = 0.f;  // how far any building has sunk

    float z = 0.f;
    for (int frame = 0; z < cycle * kCycles; ++frame) {
        z += kSpeed * float(kFrame);
        const float x = 7.f * std::sin(float(frame) * 0.01f);  // weave across the lanes
        car.setPosition({x, 0.f, z});
        world.step(kFrame);

        ASSERT_EQ(world.objectCount(), objects) << "frame " << frame;
        bool onRoad = false;
        for (PathUnit* p : pieces) {
            ASSERT_LE(test::holding(*p, "_blocker"), 5);
            ASSERT_LE(test::holding(*p, "_barrel"), 1);
            ASSERT_LE(test::holding(*p, "_fuel"), 1);
            const float start = p->object().position().z;
            onRoad |= z >= start && z < start + pieceLength;
            if (start == placedAt[p]) continue;
            // moved: far beyond the fog, laid out with its buildings standing again
            ++recycled;
            placedAt[p] = start;
            EXPECT_GT(start - z, 2.f * pieceLength);
            std::vector<BuildingShakeDown*> own;
            p->object().getComponentsInChildren(own);
            for (const BuildingShakeDown* b : own) EXPECT_EQ(b->object().localPosition(), b->intialLocation);
            if (p->FirstPiece) {
                ASSERT_TRUE(p->wall);
                EXPECT_TRUE(p->wall->object().activeSelf());
                EXPECT_TRUE(p->wall->col->enabled());
                ++wallsRebuilt;
            }
        }
        ASSERT_TRUE(onRoad) << "z " << z;
        for (const BuildingShakeDown* b : buildings)
            deepest = std::max(deepest, b->intialLocation.y - b->object().localPosition().y);
        ASSERT_GT(road.units.back()->postionEnd().z - z, pieceLength) << "z " << z;
    }
    EXPECT_GE(recycled, kCycles * int(pieces.size()) - 2);
    EXPECT_GE(wallsRebuilt, kCycles - 1);
    EXPECT_FALSE(log.contains("Id Not Found"));
    // the car's passing set the buildings sinking
    EXPECT_GT(deepest, 5.f);
}

/// Drives its object along +z in its per-frame step, as the game's car does: after the frame's physics
/// steps, so that a long frame's whole move falls between two of them.
class Driver : public engine::ComponentOf<Driver> {
public:
    void update() override {
        engine::Object& car = object();
        car.setPosition(car.position() + engine::Vec3(0.f, 0.f, speed * time().deltaTime()));
    }
    /// units per second
    float speed = 0;
};

struct FrameTimes {
    const char* name;
    double frame;  /// seconds
    /// seconds of a hitch once a second, or 0
    double hitch;
};

std::ostream& operator<<(std::ostream& out, const FrameTimes& p) {
    return out << p.name;
}

class RoadAtAnyFrameTime : public ::testing::TestWithParam<FrameTimes> {};

// The top gear's speed (30 units a second times 1.96): a 1/3 s frame carries the car 20 units, ten times
// its gate's depth.
TEST_P(RoadAtAnyFrameTime, EveryPieceIsEnteredOnceAndTheRoadStaysAhead) {
    const FrameTimes& p = GetParam();
    engine::World world;
    engine::PhysicsWorld physics(world);
    engine::random().setSeed(7);
    content::SceneRefs refs;
    content::buildWorld(world, refs);
    PathMaper& road = *refs.road;

    engine::Object& car = carShape(world);
    auto& driver = car.addComponent<Driver>();
    road.player = car;
    road.IntialSetup();
    world.step(p.frame);
    const float pieceLength = road.units[1]->object().position().z;
    const float ahead = pieceLength * float(road.units.size());
    driver.speed = 30.f * 1.96f;

    float lowest = ahead;
    int moved = 0;
    PathUnit* last = road.units.back().get();
    double sinceHitch = 0;
    while (car.position().z < 3.f * ahead) {
        const bool hitch = p.hitch > 0 && sinceHitch >= 1.0;
        sinceHitch = hitch ? 0 : sinceHitch + p.frame;
        world.step(hitch ? p.hitch : p.frame);
        const float roadAhead = road.units.back()->postionEnd().z - car.position().z;
        ASSERT_FLOAT_EQ(road.roadAhead(), roadAhead);
        lowest = std::min(lowest, roadAhead);
        if (road.units.back().get() != last) {
            ++moved;
            last = road.units.back().get();
        }
        ASSERT_GT(roadAhead, ahead - 2.f * pieceLength) << "z " << car.position().z;
    }
    // one piece sent ahead per piece entered: from the second entry on
    const int entered = int(car.position().z / pieceLength);
    EXPECT_GE(moved, entered - 2);
    EXPECT_LE(moved, entered);
    EXPECT_GT(lowest, ahead - pieceLength - 30.f);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, RoadAtAnyFrameTime,
                         ::testing::Values(FrameTimes{"30Hz", 1.0 / 30, 0}, FrameTimes{"144Hz", 1.0 / 144, 0},
                                           FrameTimes{"ThirdOfASecond", 1.0 / 3, 0},
                                           FrameTimes{"60HzWithHitches", 1.0 / 60, 1.0 / 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game
