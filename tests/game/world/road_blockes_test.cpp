/*
 * Puts one blocker with a 2 kg body into a real physics world and checks how it answers a shot and
 * a blast. Shots go through bulletHit, and a world step has to follow before the body's velocity
 * is read. The shadow tests need no step, since the flag changes at once.
 */
#include "game/world/road_blockes.h"

#include <gtest/gtest.h>

#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace game {
namespace {

constexpr double kStep = 0.02;

class RoadBlockesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // wired before it is first active, as the pool's sample is
        engine::Object& o = world.createObject("RoadBlocker");
        o.setActive(false);
        o.setTag("Blocker");
        engine::Object& shadow = world.createObject("Shadow", &o);
        body = &o.addComponent<engine::RigidBody>();
        body->setMass(2.f);
        // Without gravity, the velocity after a shot comes from the impulse alone.
        body->setUseGravity(false);
        o.addComponent<engine::BoxCollider>(engine::Vec3(3.f, 1.f, 1.f));
        blocker = &o.addComponent<RoadBlockes>();
        blocker->shadow = shadow;
        blocker->rgbd = *body;
        o.setActive(true);
        world.step(kStep);
    }

    engine::World world;
    // Declared after world, which it refers to, so it is destroyed first.
    engine::PhysicsWorld physics{world};
    engine::RigidBody* body = nullptr;
    RoadBlockes* blocker = nullptr;
};

TEST_F(RoadBlockesTest, AShotPushesAlongTheStruckTransformsForward) {
    struct Case {
        float yaw;
        engine::Vec3 velocity;
    };
    // An impulse of 4 on 2 kg gives 2 units per second. Yaw 0 sends it along +z, and yaw 90 turns
    // forward to +x. Both cases share one body, so its motion is cleared first.
    for (const Case& c : {Case{0.f, {0.f, 0.f, 2.f}}, Case{90.f, {2.f, 0.f, 0.f}}}) {
        body->setVelocity(engine::Vec3(0.f));
        body->setAngularVelocity(engine::Vec3(0.f));
        blocker->object().setEulerAngles({0.f, c.yaw, 0.f});
        world.step(kStep);
        // the struck transform is the blocker itself: an impulse of 4 at its origin, on a body of 2 kg
        EXPECT_TRUE(blocker->object().sendMessage("bulletHit", engine::ObjectRef(blocker->object())));
        world.step(kStep);
        const engine::Vec3 v = body->velocity();
        EXPECT_NEAR(v.x, c.velocity.x, 1e-3f) << c.yaw;
        EXPECT_NEAR(v.y, c.velocity.y, 1e-3f) << c.yaw;
        EXPECT_NEAR(v.z, c.velocity.z, 1e-3f) << c.yaw;
        EXPECT_NEAR(glm::length(body->angularVelocity()), 0.f, 1e-3f) << c.yaw;
    }
}

TEST_F(RoadBlockesTest, AShotOffCentreAlsoTurnsIt) {
    engine::Object& hitPoint = world.createObject("HitPoint");
    // 1.2 lies within the box's half width of 1.5. The push still runs along +z, now with a lever
    // arm, so the linear speed stays 2 while a turn about y is added.
    hitPoint.setPosition({1.2f, 0.f, 0.f});
    blocker->bulletHit(hitPoint);
    world.step(kStep);
    EXPECT_NEAR(body->velocity().z, 2.f, 1e-3f);
    EXPECT_GT(std::abs(body->angularVelocity().y), 0.1f);
}

TEST_F(RoadBlockesTest, ABlastHidesTheShadow) {
    EXPECT_TRUE(blocker->object().sendMessage("hideShadow", {}, engine::SendMode::DontRequireReceiver));
    EXPECT_FALSE(blocker->shadow->activeSelf());
    blocker->_reset();
    EXPECT_TRUE(blocker->shadow->activeSelf());
}

}  // namespace
}  // namespace game
