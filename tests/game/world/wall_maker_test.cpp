/*
 * Builds a wall object by hand and drives WallMaker through its whole cycle: SetupThings lays the
 * bricks, CarHit or HitBajuka brings them down, ClearWallRuins puts them away, and SetupThings
 * lays them again. The fixture wires one trigger collider, one sound and any number of bricks, and
 * expectStanding holds the conditions an upright wall must meet. Most tests look at the state
 * right after a call, without stepping the world; the last one adds a physics world and a road and
 * lets the bricks really fall.
 */
#include "game/world/wall_maker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/game/world/road_test_support.h"

namespace game {
namespace {

class WallMakerTest : public ::testing::Test {
protected:
    // The returned reference belongs to the world: it stays good only until the wall object is
    // destroyed or the fixture's world goes away.
    WallMaker& build(int bricks) {
        // wired before it is first active, as on its road piece
        engine::Object& w = world.createObject("Wall");
        w.setActive(false);
        w.setTag("Bricks");
        w.setPosition({0.f, 0.f, 60.f});
        auto& maker = w.addComponent<WallMaker>();
        auto& col = w.addComponent<engine::BoxCollider>(engine::Vec3(18.f, 4.f, 1.f));
        col.setTrigger(true);
        maker.col = col;
        auto& sound = w.addComponent<engine::AudioSource>();
        // The samples are all zero, so the clip is silent, but the source has something to play
        // and isPlaying can be tested.
        sound.clip = std::make_shared<engine::AudioClip>(
            engine::AudioClip{"crumble", 44100, std::vector<float>(4410)});
        maker.WallFall = sound;
        for (int i = 0; i < bricks; ++i) {
            engine::Object& brick = world.createObject("Brick", &w);
            brick.setTag("Bricks");
            auto& body = brick.addComponent<engine::RigidBody>();
            // Kinematic body and disabled collider are the state of a brick in a standing wall;
            // the trigger on the parent takes the hit for all of them until the collapse.
            body.setKinematic(true);
            auto& c = brick.addComponent<engine::BoxCollider>();
            c.setEnabled(false);
            // Both lists grow in the same pass, so Bricks[i] and BricksCol[i] belong to the same
            // brick. The checks below index them together and rely on this.
            maker.Bricks.emplace_back(body);
            maker.BricksCol.emplace_back(c);
        }
        w.setActive(true);
        return maker;
    }
    // Shared by the tests after each SetupThings. The brick index is streamed into the messages,
    // so a failure names the brick that was left loose, moving or hidden.
    static void expectStanding(const WallMaker& wall) {
        EXPECT_TRUE(wall.col->enabled());
        for (std::size_t i = 0; i < wall.Bricks.size(); ++i) {
            const engine::RigidBody& b = *wall.Bricks[i];
            EXPECT_TRUE(b.object().activeSelf()) << i;
            EXPECT_TRUE(b.isKinematic()) << i;
            EXPECT_EQ(b.velocity(), engine::Vec3(0.f)) << i;
            EXPECT_FALSE(wall.BricksCol[i]->enabled()) << i;
        }
    }

    engine::World world;
};

// Eleven bricks lie 1.6 apart, and courses are 0.6 high starting at 0.3. Even courses start at x =
// -8 and odd ones half a brick further on, at -7.2. Brick 21 is row 1, column 10: x = -7.2 + 10 *
// 1.6 = 8.8, y = 0.3 + 0.6 = 0.9. The cases with 12 and 34 bricks end in a course holding a single
// brick.
TEST_F(WallMakerTest, BricksAreLaidInCoursesOfElevenInARunningBond) {
    struct Case {
        int bricks;
        std::size_t index;
        engine::Vec3 position;
    };
    const Case cases[] = {
        {22, 0, {-8.f, 0.3f, 0.f}},  {22, 10, {8.f, 0.3f, 0.f}},   {22, 11, {-7.2f, 0.9f, 0.f}},
        {22, 21, {8.8f, 0.9f, 0.f}}, {12, 11, {-7.2f, 0.9f, 0.f}}, {34, 22, {-8.f, 1.5f, 0.f}},
    };
    for (const Case& c : cases) {
        WallMaker& wall = build(c.bricks);
        wall.SetupThings();
        const engine::Vec3 p = wall.Bricks[c.index]->object().localPosition();
        EXPECT_NEAR(p.x, c.position.x, 1e-4f) << c.bricks << " bricks, brick " << c.index;
        EXPECT_NEAR(p.y, c.position.y, 1e-4f) << c.bricks << " bricks, brick " << c.index;
        EXPECT_EQ(p.z, 0.f);
        expectStanding(wall);
        // Each case builds its own wall in the same world, so the old one goes at once rather than
        // piling up beside the next.
        world.destroyImmediate(wall.object());
    }
}

TEST_F(WallMakerTest, EveryBrickPositionIsLoggedAsTheWallIsRebuilt) {
    WallMaker& wall = build(12);
    // Capture begins after build, so the count of 12 covers what SetupThings logs and nothing from
    // the wiring.
    test::LogCapture log;
    wall.SetupThings();
    ASSERT_EQ(log.lines.size(), 12u);
    EXPECT_EQ(log.lines[0], "(-8.0, 0.3, 0.0)");
    EXPECT_EQ(log.lines[10], "(8.0, 0.3, 0.0)");
    EXPECT_EQ(log.lines[11], "(-7.2, 0.9, 0.0)");
}

TEST_F(WallMakerTest, ACollapseFreesTheBricksAndARebuildPutsThemBack) {
    WallMaker& wall = build(22);
    wall.SetupThings();
    std::vector<engine::Vec3> laid;
    for (const auto& b : wall.Bricks) laid.push_back(b->object().localPosition());

    // The message finds CarHit by name and passes 0.25 on, which ends up as the pitch of the
    // sound.
    EXPECT_TRUE(wall.object().sendMessage("CarHit", 0.25f));
    EXPECT_FALSE(wall.col->enabled());
    EXPECT_FLOAT_EQ(wall.WallFall->pitch, 0.25f);
    EXPECT_TRUE(wall.WallFall->isPlaying());
    for (std::size_t i = 0; i < wall.Bricks.size(); ++i) {
        EXPECT_FALSE(wall.Bricks[i]->isKinematic());
        EXPECT_TRUE(wall.BricksCol[i]->enabled());
    }
    // thrown about by the blast
    for (const auto& b : wall.Bricks) {
        // Position, rotation and both velocities are all disturbed, so that the clearing below has
        // something to undo in each of them.
        b->object().setLocalPosition({3.f, -1.f, 7.f});
        b->object().setEulerAngles({20.f, 70.f, 5.f});
        b->setVelocity({1.f, 2.f, 3.f});
        b->setAngularVelocity({1.f, 0.f, 0.f});
    }

    // Clearing only hides the bricks and brings them to a neutral state at the wall's origin;
    // laying them in courses is left to SetupThings, which also makes them active again.
    wall.ClearWallRuins();
    for (std::size_t i = 0; i < wall.Bricks.size(); ++i) {
        const engine::RigidBody& b = *wall.Bricks[i];
        EXPECT_FALSE(b.object().activeSelf());
        EXPECT_EQ(b.object().localPosition(), engine::Vec3(0.f));
        EXPECT_EQ(b.object().rotation(), engine::Quat(1.f, 0.f, 0.f, 0.f));
        EXPECT_TRUE(b.isKinematic());
        EXPECT_EQ(b.angularVelocity(), engine::Vec3(0.f));
        EXPECT_FALSE(wall.BricksCol[i]->enabled());
    }
    wall.SetupThings();
    expectStanding(wall);
    // The comparison is exact because the positions are worked out afresh from the brick's index,
    // not moved back from where it fell.
    for (std::size_t i = 0; i < wall.Bricks.size(); ++i)
        EXPECT_EQ(wall.Bricks[i]->object().localPosition(), laid[i]);

    // a rocket brings it down at the normal pitch; on a fallen wall only the sound plays again
    wall.object().sendMessage("HitBajuka", {}, engine::SendMode::DontRequireReceiver);
    // The pitch was left at 0.25 by the earlier car hit, so reading 1 here shows that HitBajuka
    // sets it itself.
    EXPECT_FLOAT_EQ(wall.WallFall->pitch, 1.f);
    wall.CarHit(0.25f);
    EXPECT_FLOAT_EQ(wall.WallFall->pitch, 0.25f);
    EXPECT_FALSE(wall.col->enabled());
    EXPECT_FALSE(wall.Bricks[0]->isKinematic());
}

TEST_F(WallMakerTest, FallenBricksSettleAndTheRebuiltWallStandsStill) {
    engine::PhysicsWorld physics(world);
    engine::Object& road = world.createObject("Road");
    // The box is 0.2 high and centred at -0.1, which puts the road surface at y = 0, and its
    // middle at z = 60 lies under the wall.
    road.addComponent<engine::BoxCollider>(engine::Vec3(24.f, 0.2f, 200.f), engine::Vec3(0.f, -0.1f, 60.f));
    WallMaker& wall = build(33);
    // At half a unit high, a brick fills 0.5 of each 0.6 course. The lowest course, centred at
    // 0.3, hangs 0.05 above the road, and a gap of 0.1 lies under each of the two above it.
    for (const auto& b : wall.Bricks) b->object().setLocalScale({1.5f, 0.5f, 0.8f});
    wall.SetupThings();
    auto run = [&](double seconds) {
        for (int i = 0; i < int(seconds / 0.02); ++i) world.step(0.02);
    };
    run(1.0);
    // Brick 32 is the last of the third course, so its height is 0.3 + 2 * 0.6 = 1.5.
    const float top = wall.Bricks.back()->object().position().y;
    EXPECT_NEAR(top, 1.5f, 1e-4f);  // standing: nothing moves

    wall.HitBajuka();
    // The top course drops by the sum of the gaps below it: 0.05 + 0.1 + 0.1 = 0.25, from 1.5 to
    // about 1.25.
    run(2.0);
    // free bodies now: each course settles onto the one below, closing the mortar gaps
    EXPECT_NEAR(wall.Bricks.back()->object().position().y, top - 0.25f, 0.02f);

    wall.ClearWallRuins();
    wall.SetupThings();
    // A velocity left over from the fall, or a body still free, would show up as movement in this
    // second of stepping.
    run(1.0);
    EXPECT_NEAR(wall.Bricks.back()->object().position().y, top, 1e-4f);
    EXPECT_EQ(wall.Bricks.back()->velocity(), engine::Vec3(0.f));
}

}  // namespace
}  // namespace game
