// The bazooka rocket and the grenade: what sets them off, once, and when they go back to the pool.

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/collision.h"
#include "engine/render/particle_effect.h"
#include "explosives_fixture.h"
#include "game/weapons/bajuka.h"
#include "game/weapons/grenade.h"
#include "game/world/wall_maker.h"

namespace game::explosives_test {
namespace {

class ProjectilesTest : public ExplosivesTest {
protected:
    /// A rocket out of the pool, launched from `at` as the gun does it: shown, detached, one impulse.
    Bajuka& launch(engine::Vec3 at, engine::Vec3 velocity) {
        engine::Object& o = *pool->getObj("_bjk");
        o.setParent(nullptr);
        o.setPosition(at);
        o.setActive(true);
        auto& body = *o.getComponent<engine::RigidBody>();
        body.addForce(velocity * body.mass(), engine::ForceMode::Impulse);
        return *o.getComponent<Bajuka>();
    }
    static engine::RigidBody& body(const Bajuka& r) { return *r.object().getComponent<engine::RigidBody>(); }
    static bool inPool(const engine::Component& c) { return c.object().getComponent<poolItem>()->inPool; }

    /// A standing wall of two courses across the road at z, as the road builds it.
    WallMaker& wall(float z) {
        engine::Object& w = world.createObject("Wall");
        w.setActive(false);  // wired before it is first active, as on its road piece
        w.setTag("Bricks");
        w.setPosition({0.f, 0.f, z});
        auto& maker = w.addComponent<WallMaker>();
        auto& col =
            w.addComponent<engine::BoxCollider>(engine::Vec3(18.f, 1.2f, 1.f), engine::Vec3(0.f, 0.6f, 0.f));
        col.setTrigger(true);
        maker.col = col;
        auto& crumble = w.addComponent<engine::AudioSource>();
        crumble.clip = std::make_shared<engine::AudioClip>(
            engine::AudioClip{"crumble", 44100, std::vector<float>(4410)});
        maker.WallFall = crumble;
        for (int i = 0; i < 22; ++i) {
            engine::Object& brick = world.createObject("Brick", &w);
            brick.setTag("Bricks");
            brick.setLocalScale({1.56f, 0.56f, 0.8f});
            auto& b = brick.addComponent<engine::RigidBody>();
            b.setKinematic(true);
            auto& c = brick.addComponent<engine::BoxCollider>();
            c.setEnabled(false);
            maker.Bricks.emplace_back(b);
            maker.BricksCol.emplace_back(c);
        }
        w.setActive(true);
        maker.SetupThings();
        return maker;
    }
};

TEST_F(ProjectilesTest, ARocketTouchingAZombieAndTheRoadInOneStepGoesOffOnce) {
    ZombiesBehaviour& z = zombie({0.f, 0.f, 0.f});
    step();
    // in the zombie's rocket trigger, against its body, and grazing the road, all at the first step
    Bajuka& rocket = launch(z.object().position() + engine::Vec3(0.f, 0.08f, -0.5f), engine::Vec3(0.f));
    step();

    EXPECT_TRUE(rocket.blastOnce);
    EXPECT_EQ(rocket.routineCount(), 1u);  // one clean-up in place of the lifetime
    EXPECT_TRUE(rocket.isRoutineRunning("ResetThingsIe"));
    EXPECT_TRUE(body(rocket).isKinematic());
    EXPECT_FALSE(rocket.mesh->activeSelf());
    EXPECT_FALSE(rocket.trails->activeSelf());
    EXPECT_TRUE(rocket.afterBlast->isPlaying());
    EXPECT_EQ(kills(), 1);
    EXPECT_EQ(count(messages, "Head Shots !!!"), 1);
    // every contact is logged; each road contact leaves its mark, blast or not
    const int roadHits = count(logs, " Road Hit with Bajuka ");
    EXPECT_GE(roadHits, 1);
    EXPECT_GE(count(logs, " Hit with Bajuka Zombie") + count(logs, " Barrel Hit with Bajuka "), 1);
    EXPECT_EQ(marksOut(), std::size_t(roadHits));
}

TEST_F(ProjectilesTest, ARocketBringsAWallDownAndBlowsUpOnItsPlane) {
    WallMaker& w = wall(30.f);
    ZombiesBehaviour& z = zombie({4.f, 0.f, 40.f});
    step();
    Bajuka& rocket = launch({0.f, 0.8f, 20.f}, {0.f, 0.f, 30.f});
    seconds(0.6);

    ASSERT_TRUE(rocket.blastOnce);
    EXPECT_FLOAT_EQ(rocket.object().position().z, 30.f);
    EXPECT_EQ(count(logs, " Bricks Hit with Bajuka "), 1);
    EXPECT_FALSE(w.col->enabled());
    EXPECT_EQ(kills(), 1);
    EXPECT_EQ(z.currentHealth(), 0);
    // thrown down the road from the point 2.75 behind the blast
    float forward = 0;
    for (const auto& brick : w.Bricks) {
        EXPECT_FALSE(brick->isKinematic());
        forward += brick->velocity().z;
    }
    EXPECT_GT(forward / float(w.Bricks.size()), 1.f);
    EXPECT_EQ(marksOut(), 0u);  // no mark in the air
}

TEST_F(ProjectilesTest, ARocketIsBackInThePool6sAfterItsBlastOr15sAfterAMiss) {
    struct Case {
        const char* what;
        engine::Vec3 at, velocity;
        double back;  // seconds after launch
    };
    for (const Case& c : {Case{"miss", {50.f, 20.f, 0.f}, {0.f, 0.f, 20.f}, 15.0},
                          Case{"road", {-50.f, 0.05f, 0.f}, {0.f, 0.f, 0.f}, 6.02}}) {
        SCOPED_TRACE(c.what);
        Bajuka& rocket = launch(c.at, c.velocity);
        seconds(c.back - 0.1);
        EXPECT_FALSE(inPool(rocket));
        EXPECT_TRUE(rocket.object().activeSelf());
        seconds(0.2);
        EXPECT_TRUE(inPool(rocket));
        EXPECT_FALSE(rocket.object().activeSelf());
        EXPECT_TRUE(rocket.mesh->activeSelf());
        EXPECT_FALSE(rocket.afterBlast->object().activeSelf());
        EXPECT_FALSE(body(rocket).isKinematic());
        EXPECT_FLOAT_EQ(glm::length(body(rocket).velocity()), 0.f);  // the next launch starts at rest
    }
}

TEST_F(ProjectilesTest, AGrenadeBouncingThreeTimesBlowsUpOnceASecondAfterTheFirst) {
    engine::Object& o = *pool->getObj("_g");
    o.setParent(nullptr);
    o.setPosition({0.f, 10.f, 0.f});
    o.setActive(true);
    auto& grenade = *o.getComponent<Grenade>();
    grenade.camRotate = *rig;
    grenade.rgbd->setUseGravity(false);
    ZombiesBehaviour& z = zombie({0.f, 0.f, 8.f});
    step();

    engine::Collision bounce;
    bounce.collider = world.find("Asphalt")->getComponent<engine::Collider>();
    bounce.thisCollider = grenade.colliderB.get();
    for (int i = 0; i < 3; ++i) {
        grenade.onCollisionEnter(bounce);
        seconds(0.3);
    }
    seconds(0.96 - 0.9);
    EXPECT_FALSE(grenade.blast);
    seconds(0.08);
    EXPECT_TRUE(grenade.blast);
    EXPECT_EQ(kills(), 1);
    EXPECT_EQ(marksOut(), 1u);
    EXPECT_TRUE(rig->isRoutineRunning("CamShakeIe"));
    EXPECT_FALSE(grenade.colliderB->enabled());
    EXPECT_TRUE(grenade.particle->isPlaying());
    EXPECT_TRUE(grenade.rgbd->isKinematic());
    seconds(0.7);  // the later bounces' fuses run out
    EXPECT_EQ(marksOut(), 1u);
    EXPECT_EQ(count(messages, "Head Shots !!!"), 1);

    seconds(8.0);
    EXPECT_TRUE(inPool(grenade));
    EXPECT_FALSE(grenade.blast);
    EXPECT_TRUE(grenade.colliderB->enabled());
    EXPECT_TRUE(grenade.mesh->enabled());
    EXPECT_FALSE(grenade.particle->object().activeSelf());
    EXPECT_FALSE(grenade.rgbd->isKinematic());
    (void)z;
}

}  // namespace
}  // namespace game::explosives_test
