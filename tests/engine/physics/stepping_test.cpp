/*
 * Checks what a world step does to the physics as a whole: repeatability, fixed steps under a
 * changed time scale, and which bodies and colliders take part as objects are pooled, copied,
 * reparented or created before the physics world. runScene() builds a private world for the
 * determinism test, while the other tests use the shared fixture. Changes to objects are mostly
 * followed by a frame before the result is read through raycasts, counts or attached bodies.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/engine/physics/physics_test_support.h"

namespace engine {
namespace {

using test::Shape;

/// Every pose of a small busy scene, frame after frame: a stack of crates, balls thrown at it, a
/// kinematic pusher moving through, a ball that is pooled out and back in, and explosions.
std::vector<Vec3> runScene() {
    // Both worlds are local, so each run starts from nothing. The physics world refers to the
    // world and is declared after it, so it is destroyed first.
    World world;
    PhysicsWorld physics(world);
    std::vector<Object*> objects;
    // Objects are recorded in creation order, which fixes the layout of the returned poses.
    // Callers that use the returned pointer must ask for a body.
    const auto add = [&](const char* name, const Vec3& at, Shape shape, bool body, bool kinematic = false) {
        Object& o = world.createObject(name);
        o.setPosition(at);
        if (shape == Shape::Box)
            o.addComponent<BoxCollider>();
        else
            o.addComponent<SphereCollider>(0.5f);
        if (body) o.addComponent<RigidBody>().setKinematic(kinematic);
        objects.push_back(&o);
        return o.getComponent<RigidBody>();
    };
    Object& ground = world.createObject("Ground");
    ground.setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>(Vec3(40, 1, 40));
    // The ground's top is at y = 0, so the crates start exactly touching, each shifted 0.1
    // sideways from the one below.
    for (int i = 0; i < 8; ++i) add("Crate", {0.1f * i, 0.5f + i, 0}, Shape::Box, true);
    RigidBody* thrown = add("Ball", {-6, 3, 0}, Shape::Sphere, true);
    thrown->setVelocity({8, 0, 0});
    RigidBody* pusher = add("Pusher", {0, 0.5f, -6}, Shape::Box, true, true);
    RigidBody* pooled = add("Pooled", {3, 2, 3}, Shape::Sphere, true);

    std::vector<Vec3> poses;
    for (int frame = 0; frame < 240; ++frame) {
        pusher->movePosition({0, 0.5f, -6 + frame * 0.05f});
        if (frame == 60) pooled->object().setActive(false);
        if (frame == 90) {
            pooled->object().setPosition({-2, 4, 2});
            pooled->object().setActive(true);
        }
        if (frame == 120)
            for (Object* o : objects)
                if (auto* rb = o->getComponent<RigidBody>())
                    rb->addExplosionForce(400.f, {0, 0, 2}, 8.f, 1.f);
        // With a fixed step of 0.02 s, frames of 1/60 s do not line up with the steps.
        world.step(1.0 / 60);
        for (Object* o : objects) {
            poses.push_back(o->position());
            poses.push_back(o->eulerAngles());
        }
    }
    return poses;
}

TEST(Determinism, TheSameSceneAndFrameTimesGiveTheSamePoses) {
    const std::vector<Vec3> first = runScene();
    const std::vector<Vec3> second = runScene();
    ASSERT_EQ(first.size(), second.size());
    // Compared exactly, without a tolerance, and stopped at the first difference. Eleven objects
    // give 22 entries a frame, so pose 500 is frame 22, entry 16: the position of object 8, the
    // thrown ball.
    for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "pose " << i;
}

using SteppingTest = test::PhysicsTest;

TEST_F(SteppingTest, SlowMotionStepsSimulateTheSameFallInTenTimesAsManySteps) {
    Object& normal = make("Normal", {0, 10, 0}, Shape::Sphere);
    RigidBody& a = addBody(normal);
    a.setAngularDrag(0);
    frames(25);  // half a second at 0.02 s
    const float fallen = 10 - normal.position().y;

    Object& slow = make("Slow", {5, 10, 0}, Shape::Sphere);
    addBody(slow);
    // Each frame now brings 0.02 * 0.05 = 0.001 s of game time, half a step, so a step falls due
    // every second frame.
    world.time().setFixedDeltaTime(0.002f);
    world.time().setTimeScale(0.05f);
    const float before = normal.position().y;
    frames(500, 0.02);  // ten seconds of real time, half a second of game time in 250 steps
    EXPECT_NEAR(10 - slow.position().y, fallen, 0.05f);  // smaller steps integrate a little closer
    EXPECT_LT(normal.position().y, before);              // the first ball went on falling, slowly
    world.time().setFixedDeltaTime(0.02f);
    world.time().setTimeScale(1);
    const Vec3 v = slow.getComponent<RigidBody>()->velocity();
    frames(1);
    // Velocity is per second of game time, so returning to normal speed must neither rescale it
    // nor leave a backlog: one frame adds just 9.81 * 0.02.
    EXPECT_NEAR(slow.getComponent<RigidBody>()->velocity().y, v.y - 9.81f * 0.02f, 1e-3f);
}

TEST_F(SteppingTest, PooledObjectsLeaveAndRejoinWhereTheyArePlaced) {
    Object& barrel = make("Barrel", {0, 0.5f, 10}, Shape::Capsule);
    addBody(barrel, true);
    Object& piece = make("Piece", {0, 0, 10}, Shape::Box, 6.f);
    piece.getComponent<Collider>()->setTrigger(true);
    // Hides the fixture's message log for the rest of this test; it counts contact events instead.
    auto& log = piece.addComponent<test::ContactLog>();
    frames(1);
    EXPECT_EQ(log.events.size(), 1u);
    barrel.setActive(false);
    frames(1);
    // Piece is a trigger lying across the ray, so triggers have to be ignored for the ray to show
    // that the barrel is gone.
    EXPECT_FALSE(
        Physics::raycast({0, 0.5f, 0}, {0, 0, 1}, 100.f, kAllLayers, QueryTriggerInteraction::Ignore));
    barrel.setPosition({0, 0.5f, 30});
    barrel.setActive(true);
    frames(1);
    RaycastHit hit;
    ASSERT_TRUE(
        Physics::raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 100.f, kAllLayers, QueryTriggerInteraction::Ignore));
    // The capsule's surface is 0.5 in front of its centre at z = 30.
    EXPECT_NEAR(hit.distance, 29.5f, 1e-3f);
    EXPECT_EQ(log.events.size(), 1u);  // left silently, came back elsewhere
    EXPECT_EQ(physics.bodyCount(), 1u);
}

TEST_F(SteppingTest, ACopiedBodyIsSimulatedOnItsOwn) {
    Object& brick = make("Brick", {0, 5, 0});
    addBody(brick).setVelocity({1, 0, 0});
    Object& copy = world.copy(brick);
    copy.setPosition({10, 5, 0});
    frames(10);
    EXPECT_EQ(physics.bodyCount(), 2u);
    // The copy has to carry the velocity too: starting at rest, it would fall 0.2 behind in ten
    // frames.
    EXPECT_NEAR(copy.position().x - brick.position().x, 10, 1e-4f);
    EXPECT_LT(copy.position().y, 5.f);
}

TEST_F(SteppingTest, ACollidersBodyIsFoundAgainWhenItIsMovedUnderAnother) {
    Object& car = make("Car", {0, 0, 0});
    addBody(car, true);
    Object& loose = make("Loose", {0, 0, 5});
    frames(1);
    EXPECT_EQ(loose.getComponent<Collider>()->attachedRigidBody(), nullptr);
    loose.setParent(&car);
    frames(1);
    EXPECT_EQ(loose.getComponent<Collider>()->attachedRigidBody(), car.getComponent<RigidBody>());
    car.setPosition({0, 0, 10});
    frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 20}, {0, 0, -1}, hit));
    EXPECT_EQ(hit.object(), &loose);
    // Reparenting kept Loose at z = 5, so moving the car by 10 puts it at 15 with its face at
    // 15.5.
    EXPECT_NEAR(hit.point.z, 15.5f, 1e-3f);
    // a body added later takes over the colliders below it, and gives them back when it goes
    auto& own = loose.addComponent<RigidBody>();
    // Holds at once after adding the body, whereas the return to the car's body is read after a
    // frame.
    EXPECT_EQ(loose.getComponent<Collider>()->attachedRigidBody(), &own);
    world.destroy(own);
    frames(1);
    EXPECT_EQ(loose.getComponent<Collider>()->attachedRigidBody(), car.getComponent<RigidBody>());
}

TEST_F(SteppingTest, APhysicsWorldMadeLaterTakesInWhatIsAlreadyLive) {
    World other;
    Object& ball = other.createObject("Ball");
    ball.addComponent<SphereCollider>();
    ball.addComponent<RigidBody>();
    PhysicsWorld late(other);
    EXPECT_EQ(late.bodyCount(), 1u);
    EXPECT_EQ(late.colliderCount(), 1u);
    // Stepping the world is enough to drive the physics world attached to it; the ball falls
    // without a direct call.
    other.step(0.02);
    EXPECT_LT(ball.position().y, 0.f);
    late.step(0.f);  // refused
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace
}  // namespace engine
