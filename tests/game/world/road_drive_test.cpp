// A car-shaped kinematic body drives the built-in road for several full cycles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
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

TEST(RoadDrive, TheRoadNeverEndsAndMakesNothingNewOnTheWay) {
    engine::World world;
    engine::PhysicsWorld physics(world);
    engine::random().setSeed(2024);
    content::SceneRefs refs;
    content::buildWorld(world, refs);
    PathMaper& road = *refs.road;
    ASSERT_GE(road.units.size(), 3u);

    engine::Object& car = world.createObject("Car");
    car.setTag("Player");
    car.addComponent<engine::RigidBody>().setKinematic(true);
    car.addComponent<engine::BoxCollider>(engine::Vec3(2.2f, 1.6f, 4.9f), engine::Vec3(0.f, 0.9f, 0.f));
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

}  // namespace
}  // namespace game
