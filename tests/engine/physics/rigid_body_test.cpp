/*
 * Drives a free-floating ball of 2 kg through the body interface and compares its velocity and
 * pose with values worked out by hand. A typical test calls ball(), applies a push or changes a
 * setting, lets frames(n) run the steps and then reads the result back. Forces, accelerations and
 * torques are read after a frame, while explosion impulses are also read straight after the call.
 * The tables for force modes, explosions and constraints feed parameterised tests whose fixtures
 * inherit the same ball.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/physics/physics_test_support.h"

namespace engine {
namespace {

using test::Shape;

// Has to match the time that one frames(1) simulates, because the expected values are built from
// it: a force of 10 on 2 kg gives 10 / 2 * 0.02 = 0.1.
constexpr float kStep = 0.02f;

/// A 2 kg ball floating free (no gravity, no drag) at the origin.
struct RigidBodyTest : test::PhysicsTest {
    RigidBody& ball(const Vec3& at = Vec3(0.f)) {
        Object& o = make("Ball", at, Shape::Sphere);
        RigidBody& rb = addBody(o, false, /*gravity=*/false);
        rb.setMass(2.f);
        // Without this a spin would decay between frames, and the exact angular velocities in
        // ForceModeTest would not hold.
        rb.setAngularDrag(0.f);
        return rb;
    }
};

struct ModeCase {
    const char* name;
    ForceMode mode;
    float deltaV;  // after one step, for 10 units on 2 kg
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModeCase. Failures then show the case name instead of raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

struct ForceModeTest : RigidBodyTest, ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModeTest, EachModeChangesVelocityByItsRule) {
    RigidBody& rb = ball();
    rb.addForce({10, 0, 0}, GetParam().mode);
    frames(1);
    EXPECT_NEAR(rb.velocity().x, GetParam().deltaV, 1e-4f);
    frames(1);  // forces last one step, impulses are not repeated
    EXPECT_NEAR(rb.velocity().x, GetParam().deltaV, 1e-4f);

    rb.addTorque({0, 10, 0}, GetParam().mode);  // a ball of 2 kg and radius 0.5 has inertia 0.2
    frames(1);
    // A solid sphere has inertia 2/5 * m * r^2, here 0.4 * 2 * 0.25 = 0.2.
    const float inertia = 0.4f * 2 * 0.25f;
    const bool ignoresMass =
        GetParam().mode == ForceMode::Acceleration || GetParam().mode == ForceMode::VelocityChange;
    // For Force and Impulse, deltaV is already divided by the mass, so the factor 2 undoes that
    // before dividing by the inertia: Impulse gives 5 * 2 / 0.2 = 50. The other two modes ignore
    // inertia as they ignore mass, so the torque changes the spin by deltaV itself.
    EXPECT_NEAR(rb.angularVelocity().y, GetParam().deltaV * (ignoresMass ? 1.f : 2 / inertia), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ModeCase{"Force", ForceMode::Force, 10 / 2.f * kStep},
                                           ModeCase{"Acceleration", ForceMode::Acceleration, 10 * kStep},
                                           ModeCase{"Impulse", ForceMode::Impulse, 10 / 2.f},
                                           ModeCase{"VelocityChange", ForceMode::VelocityChange, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidBodyTest, ForcesInLocalAxesAndAtAPointTurnWithTheBody) {
    RigidBody& rb = ball();
    rb.object().setEulerAngles({0, 90, 0});  // forward now points along +x
    frames(1);
    rb.addRelativeForce({0, 0, 1}, ForceMode::VelocityChange);
    // The force is in world axes: an impulse of 1 on 2 kg gives 0.5 along z. Its arm of 0.5 along
    // x makes an angular impulse of -0.5 about y, and dividing by the inertia 0.2 gives about
    // -2.5, hence the check on the absolute value.
    rb.addForceAtPosition({0, 0, 1}, {0.5f, 0, 0}, ForceMode::Impulse);  // at the ball's side: spins it
    frames(1);
    EXPECT_NEAR(rb.velocity().x, 1, 1e-4f);
    EXPECT_NEAR(rb.velocity().z, 0.5f, 1e-4f);
    EXPECT_GT(std::abs(rb.angularVelocity().y), 1.f);
}

struct ExplosionCase {
    const char* name;
    float distance;  // from the centre to the ball's surface
    float radius;
    float expectedV;  // speed gained from an impulse of 100 on 2 kg
};

void PrintTo(const ExplosionCase& c, std::ostream* out) {
    *out << c.name;
}

struct ExplosionTest : RigidBodyTest, ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(ExplosionTest, PushesAwayFromTheCentreFallingLinearlyToTheRadius) {
    const ExplosionCase& c = GetParam();
    // The falloff is measured to the surface, so the centre is placed one radius (0.5) further
    // out. At distance 2.5 of 10 the ball sits at x = 3 and gains 100 * (1 - 0.25) / 2 = 37.5.
    RigidBody& rb = ball({c.distance + 0.5f, 0, 0});
    frames(1);
    rb.addExplosionForce(100.f, {0, 0, 0}, c.radius, 0.f, ForceMode::Impulse);
    // Read without a frame in between: the impulse must show in the velocity at once.
    EXPECT_NEAR(rb.velocity().x, c.expectedV, 1e-3f);
    EXPECT_NEAR(rb.velocity().y, 0, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Falloff, ExplosionTest,
                         ::testing::Values(ExplosionCase{"AtTheCentre", 0.f, 10.f, 50.f},
                                           ExplosionCase{"AQuarterOut", 2.5f, 10.f, 37.5f},
                                           ExplosionCase{"NearTheEdge", 9.f, 10.f, 5.f},
                                           ExplosionCase{"BeyondTheRadius", 10.5f, 10.f, 0.f},
                                           ExplosionCase{"NoRadiusNoFalloff", 50.f, 0.f, 50.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidBodyTest, ExplosionsLiftWithTheUpwardModifierAndSpreadAForceOverOneStep) {
    RigidBody& lifted = ball({5.5f, 0, 0});
    RigidBody& pushed = ball({0, 0, 5.5f});
    frames(1);
    lifted.addExplosionForce(100.f, {0, 0, 0}, 10.f, 2.f, ForceMode::Impulse);
    EXPECT_GT(lifted.velocity().y, 0.3f * lifted.velocity().x);
    pushed.addExplosionForce(100.f, {0, 0, 0}, 10.f);
    frames(1);
    // The default mode acts as a force over the next step. The surface is 5 of 10 away, so half of
    // 100 remains: 50 / 2 * 0.02 = 0.5.
    EXPECT_NEAR(pushed.velocity().z, 100 * 0.5f / 2 * kStep, 1e-4f);
    // kinematic bodies and bodies out of the simulation are not pushed
    lifted.setKinematic(true);
    lifted.addExplosionForce(100.f, {0, 0, 0}, 10.f, 0.f, ForceMode::Impulse);
    frames(1);
    EXPECT_EQ(lifted.velocity(), Vec3(0.f));
}

struct ConstraintCase {
    const char* name;
    RigidBodyConstraints constraints;
    Vec3 moves;  // 1 where the body may move, 0 where frozen
    Vec3 turns;
};

void PrintTo(const ConstraintCase& c, std::ostream* out) {
    *out << c.name;
}

struct ConstraintTest : RigidBodyTest, ::testing::WithParamInterface<ConstraintCase> {};

TEST_P(ConstraintTest, FrozenAxesNeitherMoveNorTurn) {
    RigidBody& rb = ball();
    rb.setUseGravity(true);
    rb.setConstraints(GetParam().constraints);
    rb.addForce({1, 1, 1}, ForceMode::VelocityChange);
    rb.addTorque({1, 1, 1}, ForceMode::VelocityChange);
    // Ten steps are 0.2 s, so a free axis drifts about 0.2 m. On y the push up and the fall under
    // gravity nearly cancel, so another frame count or push speed can tip the 0.01 threshold
    // there.
    frames(10);
    const Vec3 p = rb.object().position();
    const Vec3 e = rb.angularVelocity();
    for (int axis = 0; axis < 3; ++axis) {
        // Comparing two booleans checks both directions: a free axis must have moved and a frozen
        // one must not.
        EXPECT_EQ(std::abs(p[axis]) > 0.01f, GetParam().moves[axis] > 0) << "axis " << axis;
        EXPECT_EQ(std::abs(e[axis]) > 0.01f, GetParam().turns[axis] > 0) << "axis " << axis;
    }
}

using C = RigidBodyConstraints;
INSTANTIATE_TEST_SUITE_P(Axes, ConstraintTest,
                         ::testing::Values(ConstraintCase{"None", C::None, {1, 1, 1}, {1, 1, 1}},
                                           ConstraintCase{
                                               "FreezeRotation", C::FreezeRotation, {1, 1, 1}, {0, 0, 0}},
                                           ConstraintCase{"FreezePositionYAndRotationX",
                                                          C::FreezePositionY | C::FreezeRotationX,
                                                          {1, 0, 1},
                                                          {0, 1, 1}},
                                           ConstraintCase{"FreezeAll", C::FreezeAll, {0, 0, 0}, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RigidBodyTest, AKinematicBodyPlacedByCodeTeleportsButMovedByMovePositionPushes) {
    Object& wall = make("Wall", {0, 0, 0});
    RigidBody& pusher = addBody(wall, true);
    RigidBody& crate = ball({0, 0, 1.5f});
    frames(1);

    wall.setPosition({0, 0, -5});  // a teleport: nothing moves the way
    frames(1);
    EXPECT_EQ(pusher.velocity(), Vec3(0.f));
    for (int i = 1; i <= 30; ++i) {
        // A new target is needed for every step. Each one lies 0.2 further on, and 0.2 / 0.02
        // gives the velocity of 10 expected below; thirty of them lead from -5 to 1.
        pusher.movePosition({0, 0, -5 + i * 0.2f});
        frames(1);
    }
    EXPECT_NEAR(wall.position().z, 1, 1e-5f);  // the object follows the move
    EXPECT_NEAR(pusher.velocity().z, 10, 1e-3f);
    EXPECT_GT(crate.velocity().z, 5.f);
    EXPECT_GT(crate.object().position().z, 1.5f);
}

TEST_F(RigidBodyTest, ANonKinematicBodyPlacedByCodeKeepsItsVelocity) {
    RigidBody& rb = ball();
    rb.setVelocity({3, 0, 0});
    frames(1);
    rb.object().setPosition({0, 10, 0});
    frames(1);
    EXPECT_NEAR(rb.object().position().x, 3 * kStep, 1e-4f);
    EXPECT_NEAR(rb.object().position().y, 10, 1e-5f);
    EXPECT_NEAR(rb.velocity().x, 3, 1e-5f);
    // On a non-kinematic body the move takes effect at once, as the next line reads it before any
    // frame, and the velocity of 3 then carries on from there.
    rb.movePosition({1, 1, 1});
    EXPECT_EQ(rb.position(), Vec3(1, 1, 1));
    frames(1);
    EXPECT_NEAR(rb.object().position().x, 1 + 3 * kStep, 1e-4f);
}

TEST_F(RigidBodyTest, GravityDragKinematicAndSleepCanBeSwitched) {
    RigidBody& rb = ball();
    rb.setUseGravity(true);
    frames(50);  // one second of free fall
    EXPECT_NEAR(rb.velocity().y, -9.81f, 1e-3f);

    rb.setKinematic(true);
    frames(5);
    const Vec3 held = rb.object().position();
    EXPECT_EQ(rb.velocity(), Vec3(0.f));
    EXPECT_EQ(rb.object().position(), held);
    rb.setKinematic(false);
    rb.setUseGravity(false);
    // Becoming kinematic cleared the velocity, so the drag check needs a fresh one, set after the
    // body is dynamic again.
    rb.setVelocity({4, 0, 0});
    rb.setDrag(2.f);
    frames(25);  // half a second: the speed falls by e^-1
    // The tolerance pins exponential decay: 4 * e^-1 is 1.472, whereas a plain factor of 1 - 2 *
    // 0.02 per step would leave 4 * 0.96^25 = 1.442 and fail.
    EXPECT_NEAR(rb.velocity().x, 4 * std::exp(-1.f), 0.01f);

    rb.sleep();
    EXPECT_TRUE(rb.isSleeping());
    frames(5);
    EXPECT_EQ(rb.velocity(), Vec3(0.f));
    rb.addForce({0, 1, 0}, ForceMode::VelocityChange);  // a push wakes it
    EXPECT_FALSE(rb.isSleeping());
    frames(1);
    // The drag of 2 still acts, so a little less than the full push of 1 is left after the step.
    EXPECT_GT(rb.velocity().y, 0.9f);
}

TEST_F(RigidBodyTest, ANewWorldGravityReachesSleepingBodiesToo) {
    RigidBody& asleep = ball();
    RigidBody& awake = ball({5, 0, 0});
    asleep.setUseGravity(true);
    awake.setUseGravity(true);
    frames(1);
    asleep.sleep();
    Physics::setGravity({0, 5, 0});
    EXPECT_EQ(Physics::gravity(), Vec3(0, 5, 0));
    frames(1);
    // Sleeping cleared the speed gained in the first step, so only the new gravity counts: 5 *
    // 0.02 = 0.1. The awake ball keeps its -0.196 and ends near -0.096.
    EXPECT_NEAR(asleep.velocity().y, 5 * kStep, 1e-4f);
    EXPECT_NEAR(awake.velocity().y, -9.81f * kStep + 5 * kStep, 1e-4f);
}

TEST_F(RigidBodyTest, VelocitySurvivesDeactivationAndMayBeSetMeanwhile) {
    RigidBody& rb = ball();
    rb.setVelocity({2, 0, 0});
    frames(1);
    rb.object().setActive(false);
    EXPECT_FALSE(rb.isSimulated());
    EXPECT_EQ(rb.velocity(), Vec3(2, 0, 0));
    rb.object().setActive(true);
    frames(1);
    EXPECT_NEAR(rb.velocity().x, 2, 1e-5f);

    rb.object().setActive(false);
    // Must replace the velocity remembered from before deactivation; otherwise the ball would
    // drift off the origin in the three frames below.
    rb.setVelocity(Vec3(0.f));  // bricks are reset like this before they are shown again
    rb.object().setPosition({0, 0, 0});
    rb.object().setActive(true);
    frames(3);
    EXPECT_EQ(rb.object().position(), Vec3(0.f));
}

TEST_F(RigidBodyTest, BadInputIsRefusedAndChangesNothing) {
    RigidBody& rb = ball();
    rb.setVelocity({1, 0, 0});
    frames(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    rb.setVelocity({nan, 0, 0});
    rb.setAngularVelocity({0, inf, 0});
    rb.addForce({inf, 0, 0}, ForceMode::Impulse);
    rb.addForceAtPosition({1, 0, 0}, {nan, 0, 0});
    rb.addTorque({nan, 0, 0});
    rb.addExplosionForce(nan, {0, 0, 0}, 10.f);
    rb.addExplosionForce(10.f, {0, 0, 0}, -1.f);
    rb.movePosition({0, inf, 0});
    rb.setMass(0.f);
    rb.setMass(-1.f);
    rb.setDrag(-1.f);
    rb.object().getComponent<SphereCollider>()->setRadius(0.f);
    // One line for each of the twelve refused calls above, so a call added there must raise this
    // count and the later one.
    EXPECT_EQ(log.lines.size(), 12u);
    frames(1);
    EXPECT_EQ(rb.velocity(), Vec3(1, 0, 0));
    EXPECT_EQ(rb.angularVelocity(), Vec3(0.f));
    EXPECT_EQ(rb.mass(), 2.f);
    // Two steps at speed 1, one before and one after the bad calls, give 0.04.
    EXPECT_NEAR(rb.object().position().x, 2 * kStep, 1e-5f);
    EXPECT_EQ(rb.object().getComponent<SphereCollider>()->radius(), 0.5f);

    Object& flat = world.createObject("Flat");
    // A setter keeps the old value, but a new collider has none, so it falls back to a usable one.
    // A single zero side replaces the whole size, not just that side.
    EXPECT_EQ(flat.addComponent<BoxCollider>(Vec3(1, 0, 1)).size(), Vec3(1.f));
    EXPECT_EQ(flat.addComponent<CapsuleCollider>(-1.f, 2.f).radius(), 0.5f);
    EXPECT_EQ(log.lines.size(), 14u);
}

}  // namespace
}  // namespace engine
