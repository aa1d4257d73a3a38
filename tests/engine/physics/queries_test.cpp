/*
 * Fires rays, sphere casts and overlap tests at shapes whose surfaces lie at known distances, and
 * compares what is hit, where and how far away. The first group runs once each for a box, a sphere
 * and a capsule, built so that one set of numbers fits all three; the rest cover ordering, layers
 * within one body, rotation and scale, and refused input. Switching a collider or object on or off
 * shows in queries at once, but a moved object is seen at its new place after a frame or
 * Physics::syncTransforms().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/object/layers.h"
#include "tests/engine/physics/physics_test_support.h"

namespace engine {
namespace test {

// GoogleTest finds this by argument-dependent lookup, so it has to live in the namespace of Shape;
// without it a failing parameter would be printed as a number.
void PrintTo(Shape s, std::ostream* out) {
    *out << name(s);
}

}  // namespace test
namespace {

using test::Shape;

constexpr int kTargetLayer = 8;
// A mask has one bit for each layer, so layer 8 is matched by 1 << 8 = 256. The other mask selects
// layer 9, on which nothing here is placed.
constexpr uint32_t kTargetMask = 1u << kTargetLayer;
constexpr uint32_t kOtherMask = 1u << 9;

// A shape of size 2 centred 10 m ahead, upright: along the z axis its near surface is at z = 9.
struct QueryTest : test::PhysicsTest, ::testing::WithParamInterface<Shape> {
    // Half the size is 1 m: the box's half edge and the radius of both sphere and capsule. The
    // capsule is 4 m high, which leaves its side straight for 1 m above and below the centre.
    Object& target(bool trigger = false) {
        Object& o = make("Target", {0, 0, 10}, GetParam(), 2.f);
        o.setLayer(kTargetLayer);
        o.getComponent<Collider>()->setTrigger(trigger);
        return o;
    }
};

TEST_P(QueryTest, EachQueryFindsTheShapeOnItsLayer) {
    Object& o = target();
    RaycastHit hit;
    // The ray runs 0.2 m above the axis. Box and capsule are still met at z = 9, but the sphere
    // curves away: at that height its surface is sqrt(1 - 0.04) = sqrt(0.96) before its centre, at
    // about z = 9.02.
    ASSERT_TRUE(Physics::raycast({0, 0.2f, 0}, {0, 0, 1}, hit, 100.f, kTargetMask));
    EXPECT_EQ(hit.object(), &o);
    EXPECT_EQ(hit.collider.get(), o.getComponent<Collider>());
    EXPECT_NEAR(hit.point.z, GetParam() == Shape::Sphere ? 10 - std::sqrt(0.96f) : 9.f, 1e-4f);
    EXPECT_NEAR(hit.distance, hit.point.z, 1e-4f);
    EXPECT_LT(hit.normal.z, -0.9f);

    // The direction has length 2 on purpose: the distance must come out in metres, not in
    // multiples of the direction. It is the travel of the sphere's centre, hence 9 - 0.25, while
    // the point lies on the surface that was hit.
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.25f, {0, 0, 2}, hit, 100.f, kTargetMask));
    EXPECT_EQ(hit.object(), &o);
    EXPECT_NEAR(hit.distance, 9 - 0.25f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 9, 1e-4f);

    std::vector<Collider*> found;
    // The sphere reaches z = 9.1 with the first radius and 8.9 with the second, 0.1 m on either
    // side of the near surface.
    EXPECT_EQ(Physics::overlapSphere({0, 0, 8.5f}, 0.6f, found, kTargetMask), 1u);
    EXPECT_EQ(Physics::overlapSphere({0, 0, 8.5f}, 0.4f, found, kTargetMask), 0u);
    // a box reaching 0.1 m into the shape's near side touches it; one that stops 0.1 m short does not
    const Quat level(1, 0, 0, 0);
    // The second argument holds half extents: 8.4 + 0.7 = 9.1 gets in, and 8.2 + 0.7 = 8.9 below
    // does not.
    ASSERT_EQ(Physics::overlapBox({0, 0, 8.4f}, {0.2f, 0.2f, 0.7f}, level, found, kTargetMask), 1u);
    EXPECT_EQ(&found[0]->object(), &o);
    EXPECT_EQ(Physics::overlapBox({0, 0, 8.2f}, {0.2f, 0.2f, 0.7f}, level, found, kTargetMask), 0u);
    // turned a quarter about y, the same box lies across the ray and falls short
    const Quat quarter = glm::angleAxis(glm::radians(90.f), Vec3(0, 1, 0));
    // The 0.7 m half extent now points along x, so along z the box reaches just 8.4 + 0.2 = 8.6.
    EXPECT_EQ(Physics::overlapBox({0, 0, 8.4f}, {0.2f, 0.2f, 0.7f}, quarter, found, kTargetMask), 0u);

    // the wrong layer, or too short a reach, finds nothing
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f, kOtherMask));
    // Just short of the surface at 9 m; the sphere cast below stops at 8.7, just short of its
    // 8.75.
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 8.9f, kTargetMask));
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, hit, 100.f, kOtherMask));
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, hit, 8.7f, kTargetMask));
    EXPECT_EQ(Physics::overlapSphere({0, 0, 8.5f}, 0.6f, found, kOtherMask), 0u);
    EXPECT_EQ(Physics::overlapBox({0, 0, 8.4f}, {0.2f, 0.2f, 0.7f}, level, found, kOtherMask), 0u);
    // Finding nothing is an ordinary answer and must not be logged as a warning.
    EXPECT_TRUE(log.lines.empty());
}

// The first four queries leave out the trigger argument, which shows that triggers are included by
// default.
TEST_P(QueryTest, TriggersAreFoundUnlessTheQueryIgnoresThem) {
    target(/*trigger=*/true);
    const auto ignore = QueryTriggerInteraction::Ignore;
    RaycastHit hit;
    std::vector<Collider*> found;
    std::vector<RaycastHit> hits;
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f));
    EXPECT_TRUE(Physics::sphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, hit));
    EXPECT_EQ(Physics::overlapSphere({0, 0, 10}, 0.1f, found), 1u);
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {0, 0, 1}, hits), 1u);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f, kAllLayers, ignore));
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, 0.25f, {0, 0, 1}, hit, 100.f, kAllLayers, ignore));
    EXPECT_EQ(Physics::overlapSphere({0, 0, 10}, 0.1f, found, kAllLayers, ignore), 0u);
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {0, 0, 1}, hits, 100.f, kAllLayers, ignore), 0u);
    const Quat level(1, 0, 0, 0);
    EXPECT_EQ(Physics::overlapBox({0, 0, 10}, Vec3(0.1f), level, found), 1u);
    EXPECT_EQ(Physics::overlapBox({0, 0, 10}, Vec3(0.1f), level, found, kAllLayers, ignore), 0u);
}

TEST_P(QueryTest, DisabledCollidersAndInactiveObjectsAreNeverFound) {
    Object& o = target();
    Collider& collider = *o.getComponent<Collider>();
    // The calls are joined by ||, so false means that all four queries missed, while true means
    // just that at least one of them found something. The checks that matter most here are
    // therefore the false ones.
    const auto foundByAny = [] {
        RaycastHit hit;
        std::vector<Collider*> found;
        std::vector<RaycastHit> hits;
        return Physics::raycast({0, 0, 0}, {0, 0, 1}) ||
               Physics::sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, hit) ||
               Physics::overlapSphere({0, 0, 10}, 3.f, found) > 0 ||
               Physics::raycastAll({0, 0, 0}, {0, 0, 1}, hits) > 0;
    };
    ASSERT_TRUE(foundByAny());
    // No frame runs between the switches and the queries, so each switch has to take effect
    // immediately.
    collider.setEnabled(false);
    EXPECT_FALSE(foundByAny());
    collider.setEnabled(true);
    EXPECT_TRUE(foundByAny());
    o.setActive(false);
    EXPECT_FALSE(foundByAny());
    o.setActive(true);
    EXPECT_TRUE(foundByAny());
}

TEST_P(QueryTest, ASphereStartingInsideHitsAtOnceButARayPassesThrough) {
    Object& o = target();
    make("Beyond", {0, 0, 20}, Shape::Box, 2.f);
    RaycastHit hit;
    // The sphere starts wholly inside the shape, where there is no surface ahead to take a normal
    // from. The hit is reported at distance 0 with the normal turned against the direction of
    // travel.
    ASSERT_TRUE(Physics::sphereCast({0, 0, 10.2f}, 0.1f, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object(), &o);
    EXPECT_EQ(hit.distance, 0.f);
    EXPECT_EQ(hit.normal, Vec3(0, 0, -1));
    // From inside, the ray ignores the target's far side at z = 11 and goes on to the next box,
    // whose near face is at z = 19.
    ASSERT_TRUE(Physics::raycast({0, 0, 10.2f}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object()->name(), "Beyond");
}

// The generator turns the parameter into the end of the test's name, which must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, QueryTest, ::testing::Values(Shape::Box, Shape::Sphere, Shape::Capsule),
                         [](const auto& info) { return std::string(test::name(info.param)); });

using QueriesTest = test::PhysicsTest;

TEST_F(QueriesTest, RaycastAllReturnsEveryHitNearestFirst) {
    // created far to near, so Bullet's own order is not the answer
    make("Far", {0, 0, 30}, Shape::Capsule);
    make("Middle", {0, 0, 20}, Shape::Sphere);
    make("Near", {0, 0, 10}, Shape::Box);
    // Five metres off the ray, so it must be missing from the count of three.
    make("Aside", {5, 0, 15}, Shape::Box);
    std::vector<RaycastHit> hits;
    ASSERT_EQ(Physics::raycastAll({0, 0, 0}, {0, 0, 1}, hits), 3u);
    EXPECT_EQ(hits[0].object()->name(), "Near");
    EXPECT_EQ(hits[1].object()->name(), "Middle");
    EXPECT_EQ(hits[2].object()->name(), "Far");
    EXPECT_NEAR(hits[0].distance, 9.5f, 1e-4f);
    EXPECT_NEAR(hits[1].distance, 19.5f, 1e-4f);
    EXPECT_NEAR(hits[2].point.z, 29.5f, 1e-4f);
    // The farthest shape begins at 29.5 m, beyond this reach, and drops out.
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {0, 0, 1}, hits, 25.f), 2u);
}

TEST_F(QueriesTest, OverlapSphereListsCollidersInTheOrderTheyJoined) {
    std::vector<Object*> made;
    // Placed from x = 5 down to x = 0, so that an order by position would be the reverse of the
    // order of creation.
    for (int i = 0; i < 6; ++i) made.push_back(&make("C" + std::to_string(i), {float(5 - i), 0, 0}));
    made[2]->setActive(false);
    made[2]->setActive(true);  // joins again, now last
    std::vector<Collider*> found;
    ASSERT_EQ(Physics::overlapSphere({2.5f, 0, 0}, 10.f, found), 6u);
    // Indices into made: the third object left and rejoined, so it moves to the end while the
    // others keep their places.
    const int expected[] = {0, 1, 3, 4, 5, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(&found[i]->object(), made[expected[i]]) << i;
}

TEST_F(QueriesTest, CollidersOfOneBodyAreJudgedByTheirOwnLayers) {
    // a zombie-like body: a capsule on the default layer, a hit zone on a layer of its own behind it
    Object& body = make("Body", {0, 0, 10}, Shape::Capsule);
    RigidBody& rb = addBody(body, /*kinematic=*/true);
    // The zone has no body of its own and becomes part of its parent's. With a radius of 0.3 about
    // z = 11 it begins at 10.7, behind the capsule, which ends at 10.5.
    Object& zone = make("Zone", {0, 0, 11}, Shape::Sphere, 0.6f, &body);
    zone.setLayer(kTargetLayer);

    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.object(), &body);
    EXPECT_EQ(hit.rigidBody(), &rb);
    // The capsule is nearer and belongs to the same body, but its layer is not in the mask, so the
    // ray must go past it to the zone.
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, kTargetMask));
    EXPECT_EQ(hit.object(), &zone);
    EXPECT_EQ(hit.rigidBody(), &rb);
    EXPECT_NEAR(hit.distance, 10.7f, 1e-4f);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f, kOtherMask));
    ASSERT_TRUE(Physics::sphereCast({0, 0, 0}, 0.1f, {0, 0, 1}, hit, 100.f, kTargetMask));
    EXPECT_EQ(hit.object(), &zone);
    // The zone begins at 10.7 and the sphere's radius takes off another 0.1.
    EXPECT_NEAR(hit.distance, 10.6f, 1e-4f);
    std::vector<Collider*> found;
    ASSERT_EQ(Physics::overlapSphere({0, 0, 10}, 3.f, found, kTargetMask), 1u);
    EXPECT_EQ(&found[0]->object(), &zone);
    EXPECT_EQ(Physics::overlapSphere({0, 0, 10}, 3.f, found), 2u);

    // the zone is animated on the body while the body moves
    body.setPosition({0, 0, 20});
    // A local offset: the zone comes to z = 20 + 2 = 22 and begins at 21.7. The ray is raised to y
    // = 0.5 to pass through its centre.
    zone.setLocalPosition({0, 0.5f, 2});
    frames(1);
    ASSERT_TRUE(Physics::raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 100.f, kTargetMask));
    EXPECT_NEAR(hit.distance, 21.7f, 1e-4f);
    // Just the body moves this time; the zone has to keep its offset and follow to z = 32,
    // beginning at 31.7.
    body.setPosition({0, 0, 30});
    frames(1);
    ASSERT_TRUE(Physics::raycast({0, 0.5f, 0}, {0, 0, 1}, hit, 100.f, kTargetMask));
    EXPECT_NEAR(hit.distance, 31.7f, 1e-4f);
}

// Growing the box by the sphere's radius and casting a ray at it would be wrong near the rim: it
// would report 8.5 for each of the three hits, where a round sphere travels farther before it
// touches.
TEST_F(QueriesTest, ASphereCastRoundsTheEdgesAndCornersOfABox) {
    make("Crate", {0, 0, 10}, Shape::Box, 2.f);  // x and z faces at 1 and 9
    struct Case {
        Vec3 origin;
        float distance;  // travelled by the sphere's centre
        Vec3 point;
    };
    // sqrt(0.25 - 0.09) is 0.4, so edge is 0.6 and the expected travel 8.6. At the corner the
    // sphere is 0.3 off in both x and y, which leaves sqrt(0.25 - 0.18), about 0.265, and a travel
    // of about 8.735.
    const float edge = 1 - std::sqrt(0.25f - 0.09f);  // 0.3 beside the edge, a 0.5 sphere touches 0.4 early
    const Case cases[] = {
        {{0.5f, 0, 0}, 8.5f, {0.5f, 0, 9}},                          // the flat face
        {{1.3f, 0, 0}, 8 + edge, {1, 0, 9}},                         // the edge along y
        {{1.3f, 1.3f, 0}, 9 - std::sqrt(0.25f - 0.18f), {1, 1, 9}},  // the corner
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::sphereCast(c.origin, 0.5f, {0, 0, 1}, hit)) << c.origin.x;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.origin.x;
        // Measured as a length, so an error along any axis counts.
        EXPECT_NEAR(glm::length(hit.point - c.point), 0, 1e-4f) << c.origin.x;
        EXPECT_NEAR(glm::length(hit.normal), 1, 1e-5f);
    }
    RaycastHit hit;
    // The centre passes 0.6 m from the side face, more than the radius of 0.5.
    EXPECT_FALSE(Physics::sphereCast({1.6f, 0, 0}, 0.5f, {0, 0, 1}, hit));  // passes beside
}

TEST_F(QueriesTest, ShapesFollowRotationScaleAndCentre) {
    Object& o = world.createObject("Plank");
    o.setPosition({0, 0, 10});
    o.setEulerAngles({0, 90, 0});  // its local x now lies along world z
    o.setLocalScale({2, 1, 1});
    // The scale doubles both the length and the centre's offset, to 6 m and 1 m. A quarter turn
    // about y takes local x to world -z, so the middle lies at z = 9 and the near end at z = 6.
    o.addComponent<BoxCollider>(Vec3(3, 1, 1), Vec3(0.5f, 0, 0));  // 6 m long along z, centre pushed 1 m
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 10 - 1 - 3, 1e-4f);

    Object& ball = world.createObject("Ball");
    ball.setPosition({10, 0, 0});
    ball.setLocalScale({1, 3, 0.5f});  // a sphere grows with its largest scale
    ball.addComponent<SphereCollider>(1.f);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, hit));
    // The ray comes along x, where the scale is 1, yet the radius is 1 * 3 = 3, so the surface is
    // at 10 - 3 = 7.
    EXPECT_NEAR(hit.distance, 7, 1e-4f);
}

TEST_F(QueriesTest, QueriesSeeCodeMovesAfterTheNextStepOrASync) {
    Object& o = make("Crate", {0, 0, 10});
    frames(1);
    o.setPosition({0, 0, 20});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    // Still the old place: moving the object does not by itself move its shape in the physics
    // world.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    Physics::syncTransforms();
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-4f);
    o.setPosition({0, 0, 30});
    frames(1);
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 29.5f, 1e-4f);
}

TEST_F(QueriesTest, AScaleChangeResizesTheShape) {
    Object& o = make("Crate", {0, 0, 10});
    // The half edge grows from 0.5 to 2 m, which brings the near face to z = 8. The scale is set
    // after the collider was added, so an existing shape has to be resized.
    o.setLocalScale(Vec3(4));
    frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 8, 1e-4f);
}

TEST_F(QueriesTest, BadInputIsRefusedWithALogLine) {
    // Something to hit, so that a refused query cannot pass merely because the world is empty.
    make("Crate", {0, 0, 10});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    RaycastHit hit;
    std::vector<Collider*> found;
    std::vector<RaycastHit> hits;
    EXPECT_FALSE(Physics::raycast({nan, 0, 0}, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}, hit));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, inf, 1}));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, nan));
    EXPECT_EQ(Physics::raycastAll({0, 0, 0}, {0, 0, 0}, hits), 0u);
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, -1.f, {0, 0, 1}, hit));
    EXPECT_FALSE(Physics::sphereCast({0, 0, 0}, nan, {0, 0, 1}, hit));
    EXPECT_EQ(Physics::overlapSphere({0, 0, 10}, 0.f, found), 0u);
    EXPECT_EQ(Physics::overlapSphere({inf, 0, 10}, 1.f, found), 0u);
    const Quat level(1, 0, 0, 0);
    EXPECT_EQ(Physics::overlapBox({0, 0, 10}, {1, 0, 1}, level, found), 0u);
    EXPECT_EQ(Physics::overlapBox({0, 0, 10}, {1, nan, 1}, level, found), 0u);
    EXPECT_EQ(Physics::overlapBox({0, inf, 10}, {1, 1, 1}, level, found), 0u);
    EXPECT_EQ(Physics::overlapBox({0, 0, 10}, {1, 1, 1}, Quat(0, 0, 0, 0), found), 0u);
    // One line for each of the thirteen refused calls above; a call that logs twice, or fails
    // silently, breaks the count.
    EXPECT_EQ(log.lines.size(), 13u);
    // an unlimited reach is fine
    EXPECT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, Physics::kUnlimited));
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
}

}  // namespace
}  // namespace engine
