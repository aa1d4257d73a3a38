/*
 * Checks object poses in a tree: local values, world values seen through rotated and scaled
 * parents, and the way from one to the other. Small cases have their expected numbers written out,
 * while others compare a round trip or two ways to the same result. The fixture gives each test a
 * fresh World that holds its objects. Most results are compared within a tolerance, and exact
 * equality is kept for places where nothing may change or two calls must agree to the last bit.
 * The last test mixes reads and changes to show that no read returns an outdated pose or version.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/object/world.h"
#include "tests/engine/core/log_capture.h"

namespace engine {
namespace {

// The tolerance holds for each axis and not for the distance. A failure is reported at these
// lines, so the values in the message have to tell which call it came from.
void expectNear(const Vec3& a, const Vec3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class TransformTest : public ::testing::Test {
protected:
    World world;
};

TEST_F(TransformTest, WorldValuesComeThroughScaledRotatedParents) {
    Object& car = world.createObject("Car");
    car.setLocalPosition({1, 2, 3});
    car.setLocalEulerAngles({0, 90, 0});  // facing +x
    car.setLocalScale({2, 2, 2});
    Object& turret = world.createObject("Turret", &car);
    turret.setLocalPosition({0, 1, 1});
    turret.setLocalEulerAngles({30, 0, 0});  // tilted down
    turret.setLocalScale({1, 3, 1});
    Object& muzzle = world.createObject("Muzzle", &turret);
    muzzle.setLocalPosition({0, 0, 1});

    // The local (0, 1, 1) is scaled to (0, 2, 2), and the car's turn takes the z part to +x, so
    // (2, 2, 0) is added to the car's (1, 2, 3).
    expectNear(turret.position(), {1 + 2, 2 + 2, 3});
    // A tilt of 30 degrees leaves cos 30 along the heading and sin 30 downward.
    expectNear(turret.forward(), {std::sqrt(3.f) / 2, -0.5f, 0});
    expectNear(turret.right(), {0, 0, -1});
    // Scales multiply by axis down the tree: 2 * 1, 2 * 3, 2 * 1.
    expectNear(turret.lossyScale(), {2, 6, 2});
    expectNear(turret.eulerAngles(), {30, 90, 0}, 1e-3f);
    // the muzzle sits one scaled unit (2) along the turret's forward
    expectNear(muzzle.position(), turret.position() + 2.f * turret.forward());

    // points and directions, both ways
    const Vec3 p{0.5f, -1, 2};
    expectNear(turret.inverseTransformPoint(turret.transformPoint(p)), p, 1e-4f);
    expectNear(turret.transformPoint({0, 0, 0}), turret.position());
    // Directions take the rotation only. If the scale of 2 or 6 came in, the result would not
    // match the unit forward.
    expectNear(turret.transformDirection(kForward), turret.forward());
    expectNear(turret.inverseTransformDirection(turret.forward()), kForward);

    // moving the root moves the world pose of every descendant and changes their version
    const uint32_t version = muzzle.transformVersion();
    // Only the root is written, two levels above the muzzle. The version is checked for being
    // different and not for a certain step.
    car.setLocalPosition({11, 2, 3});
    EXPECT_NE(muzzle.transformVersion(), version);
    expectNear(turret.position(), {13, 4, 3});
}

TEST_F(TransformTest, SettingWorldValuesUnderAParentWritesTheMatchingLocals) {
    Object& parent = world.createObject("Parent");
    parent.setPosition({5, 0, 0});
    parent.setEulerAngles({0, 180, 0});
    parent.setLocalScale(Vec3(0.5f));
    Object& child = world.createObject("Child", &parent);

    child.setPosition({5, 1, 2});
    expectNear(child.position(), {5, 1, 2});
    // The offset from the parent is (0, 1, 2). Turned back by 180 degrees it is (0, 1, -2), and
    // dividing by the scale of 0.5 gives (0, 2, -4).
    expectNear(child.localPosition(), {0, 2, -4});  // half scale, turned round

    child.setEulerAngles({0, 270, 0});
    expectNear(child.eulerAngles(), {0, 270, 0}, 1e-3f);
    // The parent already supplies 180 of the 270 degrees.
    expectNear(child.localEulerAngles(), {0, 90, 0}, 1e-3f);
    expectNear(child.forward(), {-1, 0, 0});

    child.setPositionAndRotation({0, 0, 0}, quatFromEuler({0, 0, 0}));
    expectNear(child.position(), {0, 0, 0});
    expectNear(child.forward(), kForward);
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360ThroughParents) {
    struct Case {
        Vec3 parent, child, world;
    };
    // Where both turn, it is about one shared axis, so the angles simply add up: 350 + 20 = 370
    // reads as 10, and -20 - 30 = -50 reads as 310. Whole turns must read as 0.
    const Case cases[] = {
        {{0, 350, 0}, {0, 20, 0}, {0, 10, 0}},   {{0, -90, 0}, {0, -90, 0}, {0, 180, 0}},
        {{-20, 0, 0}, {-30, 0, 0}, {310, 0, 0}}, {{0, 0, 0}, {-45, -45, -45}, {315, 315, 315}},
        {{0, 360, 0}, {360, 0, 720}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Object& parent = world.createObject("P");
        parent.setEulerAngles(c.parent);
        Object& child = world.createObject("C", &parent);
        child.setLocalEulerAngles(c.child);
        const Vec3 e = child.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.f);
            EXPECT_LT(e[i], 360.f);
            // The remainder measures the distance to the nearest whole turn, so a reading of
            // 359.9999 still counts as 0.
            EXPECT_LT(std::fabs(std::remainder(e[i] - c.world[i], 360.f)), 1e-3f) << i << " read " << e[i];
        }
        // Removes the pair at once, since this test never steps the world and a destroy that waits
        // for the end of a frame would not be carried out.
        world.destroyImmediate(parent);
    }
}

TEST_F(TransformTest, TranslateAndRotateInOwnOrWorldSpace) {
    Object& o = world.createObject("O");
    o.setEulerAngles({0, 90, 0});
    // Without a space given the move is along the object's own axes, and its z points to world +x.
    // The same vector in world space then adds to z.
    o.translate({0, 0, 2});
    expectNear(o.position(), {2, 0, 0});
    o.translate({0, 0, 2}, Space::World);
    expectNear(o.position(), {2, 0, 2});

    o.rotate({30, 0, 0});  // own x: nose down, still heading +x
    expectNear(o.forward(), {std::sqrt(3.f) / 2, -0.5f, 0});
    // The same pose is reached in the other order, tilt first and then the turn about world up, so
    // both parts must end with the same forward.
    o.setEulerAngles({30, 0, 0});
    o.rotate({0, 90, 0}, Space::World);  // world up: heading turns to +x, the tilt goes with it
    expectNear(o.forward(), {std::sqrt(3.f) / 2, -0.5f, 0});
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTargetWithUpKeptUp) {
    Object& parent = world.createObject("Parent");
    // The roll of 20 degrees tilts the parent's up away from the world's. An eye that took its up
    // from the parent would show that as a right vector that isn't level.
    parent.setEulerAngles({0, 45, 20});
    parent.setPosition({3, 1, -2});
    Object& eye = world.createObject("Eye", &parent);
    eye.setLocalPosition({0, 1, 0});
    // The last target is one unit ahead of the eye but down at height 0, which makes for a steep
    // look.
    const Vec3 targets[] = {{0, 0, 10}, {10, 0, 0}, {-3, 5, -4}, {eye.position().x, 0, eye.position().z + 1}};
    for (const Vec3& t : targets) {
        eye.lookAt(t);
        expectNear(eye.forward(), glm::normalize(t - eye.position()), 1e-5f);
        EXPECT_NEAR(eye.right().y, 0.f, 1e-5f);  // no roll
        EXPECT_GE(eye.up().y, 0.f);
    }
    // straight up or down: forward still lands on the target
    for (const Vec3& t : {eye.position() + Vec3(0, 5, 0), eye.position() - Vec3(0, 5, 0)}) {
        eye.lookAt(t);
        // Along the vertical the cross product of forward and world up is zero, and normalizing it
        // would give NaN. A finite rotation is therefore checked for before its direction.
        EXPECT_TRUE(isFinite(eye.rotation()));
        expectNear(eye.forward(), glm::normalize(t - eye.position()), 1e-4f);
    }
    // the target where the eye is changes nothing
    const Quat before = eye.rotation();
    // The direction has zero length here, so there is nothing to turn to, and the rotation must
    // stay exactly as it was.
    eye.lookAt(eye.position());
    EXPECT_EQ(eye.rotation(), before);
}

TEST_F(TransformTest, RefusesNonFiniteValues) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Object& parent = world.createObject("P");
    Object& o = world.createObject("O", &parent);
    o.setLocalPosition({1, 2, 3});
    o.setLocalEulerAngles({0, 30, 0});
    o.setLocalScale({2, 2, 2});
    test::LogLines log;
    o.setLocalPosition({nan, 0, 0});
    o.setPosition({0, inf, 0});
    o.setLocalRotation(Quat(nan, 0, 0, 0));
    // All four parts are finite, but a quaternion of length zero can't be normalized, so it is
    // refused like the others.
    o.setLocalRotation(Quat(0, 0, 0, 0));
    o.setRotation(Quat(1, inf, 0, 0));
    o.setLocalScale({1, nan, 1});
    o.setEulerAngles({nan, 0, 0});
    // The seven refused setters, local and world alike, account for one line each, and the values
    // set before them must all survive.
    EXPECT_EQ(log.lines.size(), 7u);
    expectNear(o.position(), {1, 2, 3});
    expectNear(o.localEulerAngles(), {0, 30, 0}, 1e-3f);
    expectNear(o.localScale(), {2, 2, 2});
}

TEST_F(TransformTest, SettingBothAtOnceMatchesSettingThemInTurn) {
    Object& parent = world.createObject("P");
    parent.setPosition({3, 1, -2});
    parent.setEulerAngles({10, 70, 0});
    parent.setLocalScale({2, 1, 2});
    Object& a = world.createObject("A", &parent);
    Object& b = world.createObject("B", &parent);
    const Vec3 p{1, 2, 3};
    const Quat q = quatFromEuler({20, 40, 60}) * 3.f;  // not unit: both normalize it
    a.setLocalPosition(p);
    a.setLocalRotation(q);
    b.setLocalPositionAndRotation(p, q);
    // Compared exactly: the combined setter may not drift from the two single ones, even in the
    // last bit.
    EXPECT_EQ(a.localPosition(), b.localPosition());
    EXPECT_EQ(a.localRotation(), b.localRotation());
    // Now the world setters, which have to go through the parent's turn and its uneven scale of
    // (2, 1, 2) to reach the locals.
    a.setPosition(p);
    a.setRotation(q);
    b.setPositionAndRotation(p, q);
    EXPECT_EQ(a.localPosition(), b.localPosition());
    EXPECT_EQ(a.localRotation(), b.localRotation());
    // a refused half leaves the other half set
    test::LogLines log;
    // Only the position is bad, so one line is logged and the rotation of the same call is still
    // taken.
    b.setLocalPositionAndRotation({std::numeric_limits<float>::quiet_NaN(), 0, 0}, Quat(1, 0, 0, 0));
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(b.localPosition(), a.localPosition());
    EXPECT_EQ(b.localRotation(), Quat(1, 0, 0, 0));
}

// Changes in a row with nobody looking in between mark a subtree once; every look must still see the
// changes made after it.
TEST_F(TransformTest, EveryChangeAfterALookShowsInVersionAndPose) {
    Object& root = world.createObject("Root");
    Object& mid = world.createObject("Mid", &root);
    Object& leaf = world.createObject("Leaf", &mid);
    mid.setLocalPosition({0, 1, 0});
    leaf.setLocalPosition({0, 0, 1});
    expectNear(leaf.position(), {0, 1, 1});

    // Reading the version counts as a look, so the changes that follow must mark the leaf anew.
    uint32_t seen = leaf.transformVersion();
    root.setLocalPosition({1, 0, 0});
    mid.setLocalPosition({0, 2, 0});  // a second change before anyone looked
    root.setLocalPosition({2, 0, 0});
    EXPECT_NE(leaf.transformVersion(), seen);
    seen = leaf.transformVersion();
    // a look at the version alone, then a change to the parent: seen again
    mid.setLocalPosition({0, 3, 0});
    EXPECT_NE(leaf.transformVersion(), seen);
    // With no rotation in the tree the offsets add up: root (2, 0, 0), mid (0, 3, 0) and leaf (0,
    // 0, 1).
    expectNear(leaf.position(), {2, 3, 1});
    // a look at a pose elsewhere in the tree, then changes from the top
    root.setLocalPosition({5, 0, 0});
    // Reads mid and not leaf, so the next changes meet a tree of which only the upper part has
    // been looked at.
    expectNear(mid.position(), {5, 3, 0});
    seen = leaf.transformVersion();
    root.setLocalPosition({6, 0, 0});
    mid.setLocalPosition({0, 4, 0});
    EXPECT_NE(leaf.transformVersion(), seen);
    expectNear(leaf.position(), {6, 4, 1});
    // a child made and moved under a changed parent
    root.setLocalPosition({7, 0, 0});
    Object& late = world.createObject("Late", &mid);
    // With false the local values are kept, so late sits right at the leaf, and moving root on to
    // 8 must carry it along to (8, 4, 1).
    late.setParent(&leaf, false);
    root.setLocalPosition({8, 0, 0});
    expectNear(late.position(), {8, 4, 1});
}

}  // namespace
}  // namespace engine
