/*
 * Checks the closest approach of a segment to a box, first by itself and then through capsules
 * simulated on a box. The direct tests hold closestSegmentBox against a fine search and against
 * distances known from geometry, with the box centred on the origin and given by half extents. The
 * simulated ones put a body on or in a ground whose top is at height 0, run some frames and look
 * at where it came to rest.
 */
#include "engine/physics/bullet/capsule_box.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/engine/physics/physics_test_support.h"

namespace engine::test {
namespace {

using detail::closestSegmentBox;

// Clamping each coordinate to the half extents gives the nearest point of the box. A point inside
// clamps to itself and has distance 0.
float distance2ToBox(const btVector3& p, const btVector3& h) {
    const btVector3 c(std::clamp(p.x(), -h.x(), h.x()), std::clamp(p.y(), -h.y(), h.y()),
                      std::clamp(p.z(), -h.z(), h.z()));
    return (p - c).length2();
}

TEST(CapsuleBoxTest, ClosestApproachMatchesAFineSearchAlongTheSegment) {
    // The fixed seed makes each run draw the same cases, so a reported case number can be found
    // again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> coord(-3.f, 3.f), half(0.1f, 2.f);
    for (int i = 0; i < 2000; ++i) {
        const btVector3 a(coord(rng), coord(rng), coord(rng)), b(coord(rng), coord(rng), coord(rng));
        const btVector3 h(half(rng), half(rng), half(rng));
        float best = distance2ToBox(a, h);
        for (int k = 1; k <= 4000; ++k) best = std::min(best, distance2ToBox(a + (b - a) * (k / 4000.f), h));
        const auto found = closestSegmentBox(a, b, h);
        ASSERT_GE(found.t, 0.f);
        ASSERT_LE(found.t, 1.f);
        // Ties the returned t to the returned distance. t is not held against the search, since a
        // segment through the box reaches 0 at many values of t.
        ASSERT_NEAR(found.distance2, distance2ToBox(a + (b - a) * found.t, h), 1e-4f);
        // The samples can miss the true minimum, so best is only an upper limit that the result
        // may not exceed by more than rounding.
        ASSERT_LE(found.distance2, best + 1e-4f) << "case " << i;
    }
}

TEST(CapsuleBoxTest, ClosestApproachOfSegmentsAlongAFaceAcrossAndThrough) {
    const btVector3 h(1, 1, 1);
    struct Case {
        btVector3 a, b;
        float distance;
    };
    // From the edge at (1, 1) to (2, 2) is sqrt(1 + 1), and from the corner to (3, 3, 3) is sqrt(4
    // + 4 + 4). The last row is a segment without length, which must not lead to a division by
    // zero.
    const Case cases[] = {
        {{-3, 2, 0}, {3, 2, 0}, 1.f},             // parallel to the top face
        {{0, 5, 0}, {0, 2, 0}, 1.f},              // end on, above
        {{2, 2, 0}, {4, 4, 0}, std::sqrt(2.f)},   // off an edge
        {{-3, 0, 0}, {3, 0, 0}, 0.f},             // through
        {{0.5f, 0.5f, 0}, {0.2f, 0, 0}, 0.f},     // inside
        {{3, 3, 3}, {3, 3, 3}, std::sqrt(12.f)},  // a point
    };
    for (const Case& c : cases)
        EXPECT_NEAR(std::sqrt(closestSegmentBox(c.a, c.b, h).distance2), c.distance, 1e-5f);
}

class CapsuleOnBoxTest : public PhysicsTest {
protected:
    Object& ground() {
        Object& g = world.createObject("Ground");
        // The box is 1 high, so a centre at -0.5 puts its top face at 0.
        g.setPosition({0, -0.5f, 0});
        g.addComponent<BoxCollider>(Vec3(20, 1, 20));
        return g;
    }
};

TEST_F(CapsuleOnBoxTest, AnUprightCapsuleComesToRestStandingOnTheBox) {
    Object& g = ground();
    g.addComponent<ContactLog>();
    Object& z = world.createObject("Zombie");
    z.setPosition({0, 1, 0});
    // With a height of 1.8 and its centre at 0.9, the capsule's lower end is at the object's
    // origin, so standing on the ground means y is 0.
    z.addComponent<CapsuleCollider>(0.3f, 1.8f, CapsuleCollider::Direction::Y, Vec3(0, 0.9f, 0));
    addBody(z).setConstraints(RigidBodyConstraints::FreezeRotation);
    frames(150);
    EXPECT_NEAR(z.position().y, 0.f, 0.03f);
    EXPECT_EQ(g.getComponent<ContactLog>()->events, (std::vector<std::string>{"collision+ Zombie"}));
    const Collision& touch = g.getComponent<ContactLog>()->last;
    EXPECT_NEAR(touch.point.y, 0.f, 0.05f);
    // Only the size is checked, so the normal may point up or down.
    EXPECT_NEAR(std::abs(touch.normal.y), 1.f, 1e-3f);
}

TEST_F(CapsuleOnBoxTest, ALyingCapsuleSettlesLevelOnBothEnds) {
    ground();
    Object& log_ = world.createObject("Log");
    log_.setPosition({0, 1, 0});
    log_.addComponent<CapsuleCollider>(0.25f, 3.f, CapsuleCollider::Direction::X);
    addBody(log_);
    frames(200);
    EXPECT_NEAR(log_.position().y, 0.25f, 0.03f);
    // The capsule lies along its own x axis, so this reads its tilt and stays the same if it
    // merely rolls.
    EXPECT_NEAR(log_.right().y, 0.f, 0.02f) << "tipped over one end";
    EXPECT_NEAR(log_.position().x, 0.f, 0.05f) << "rolled or slid away";
}

TEST_F(CapsuleOnBoxTest, ACapsuleStartingInsideTheBoxIsPushedOutOfItsNearestFace) {
    Object& z =
        world.createObject("Buried");  // made before the ground: Bullet pairs them the other way round
    // The lower end starts 0.8 below the top face, while the sides of the ground are about 10
    // away, so the way out is up and x must hardly change.
    z.setPosition({0, -0.8f, 0});
    z.addComponent<CapsuleCollider>(0.3f, 1.8f, CapsuleCollider::Direction::Y, Vec3(0, 0.9f, 0));
    addBody(z).setConstraints(RigidBodyConstraints::FreezeRotation);
    ground();
    frames(150);
    EXPECT_NEAR(z.position().y, 0.f, 0.05f);
    EXPECT_NEAR(z.position().x, 0.f, 0.01f);
}

}  // namespace
}  // namespace engine::test
