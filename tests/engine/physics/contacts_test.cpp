/*
 * Checks which pairs of colliders report contacts, and to which components, by overlapping shapes
 * in a small world, running a few frames and comparing the strings each ContactLog has gathered. A
 * table of static, kinematic and dynamic pairs, solid or trigger, goes through entry and exit
 * first; later tests cover the group masks, switching things off, compound bodies, contact points
 * and the order of callbacks. Contacts are found while a frame runs, so a change to the scene
 * shows in a log after the next call to frames().
 */
#include <gtest/gtest.h>

#include "engine/physics/bullet/collision_groups.h"
#include "tests/engine/physics/physics_test_support.h"

namespace engine {
namespace {

using test::ContactLog;
using test::Shape;
using Events = std::vector<std::string>;

// The order matters: the printer below uses the value as an index into its table of names.
enum class Kind { Static, StaticTrigger, Kinematic, KinematicTrigger, Dynamic, DynamicTrigger };

// A pair and the contact it should make. The text is also the prefix of the logged events, so
// "trigger" becomes "trigger+ B" on entry and "trigger- B" on exit.
struct RuleCase {
    Kind a, b;
    const char* expected;  // "trigger", "collision" or "" for no contact
};

// GoogleTest prints a parameter through this operator, so a failure reads "kinematic with static
// trigger" rather than the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const RuleCase& c) {
    const char* names[] = {"static",  "static trigger", "kinematic", "kinematic trigger",
                           "dynamic", "dynamic trigger"};
    return out << names[int(c.a)] << " with " << names[int(c.b)];
}

struct ContactRuleTest : test::PhysicsTest, ::testing::WithParamInterface<RuleCase> {
    // Makes a 1 m box with a log on it. The two static kinds are static because they get no
    // RigidBody; gravity is off for the dynamic ones, so that falling plays no part in the
    // contact.
    Object& build(const char* name, Kind kind, const Vec3& at) {
        Object& o = make(name, at, Shape::Box);
        o.addComponent<ContactLog>();
        const bool trigger =
            kind == Kind::StaticTrigger || kind == Kind::KinematicTrigger || kind == Kind::DynamicTrigger;
        o.getComponent<Collider>()->setTrigger(trigger);
        if (kind == Kind::Kinematic || kind == Kind::KinematicTrigger) addBody(o, true);
        if (kind == Kind::Dynamic || kind == Kind::DynamicTrigger) addBody(o, false, /*gravity=*/false);
        return o;
    }
};

TEST_P(ContactRuleTest, PairsFollowTheContactRules) {
    const RuleCase& c = GetParam();
    Object& a = build("A", c.a, {0, 0, 0});
    // The boxes reach 0.5 m from their centres, so this offset leaves them overlapping by 0.5 m
    // along x and 0.8 m along y.
    Object& b = build("B", c.b, {0.5f, 0.2f, 0});
    frames(1);
    const std::string kind = c.expected;
    // An empty kind expects both logs to stay empty, so a contact that should not exist fails the
    // test as surely as a missing one.
    const Events toA = kind.empty() ? Events{} : Events{kind + "+ B"};
    const Events toB = kind.empty() ? Events{} : Events{kind + "+ A"};
    EXPECT_EQ(a.getComponent<ContactLog>()->events, toA);
    EXPECT_EQ(b.getComponent<ContactLog>()->events, toB);

    // leaving ends the contact, once
    a.setPosition({-20, 0, 0});
    // Three frames give a repeated exit the time to show up as an extra event.
    frames(3);
    const Events afterLeaving = kind.empty() ? Events{} : Events{kind + "+ B", kind + "- B"};
    EXPECT_EQ(a.getComponent<ContactLog>()->events, afterLeaving);
}

// In these rows a collision needs a dynamic solid on one side and a solid on the other, while a
// trigger contact needs a body on at least one side. Two static colliders therefore never meet,
// trigger or not, and kinematic solids pass through static ones and each other unreported.
INSTANTIATE_TEST_SUITE_P(Rules, ContactRuleTest,
                         ::testing::Values(RuleCase{Kind::Kinematic, Kind::StaticTrigger, "trigger"},
                                           RuleCase{Kind::Dynamic, Kind::StaticTrigger, "trigger"},
                                           RuleCase{Kind::KinematicTrigger, Kind::Static, "trigger"},
                                           RuleCase{Kind::KinematicTrigger, Kind::StaticTrigger, "trigger"},
                                           RuleCase{Kind::KinematicTrigger, Kind::Kinematic, "trigger"},
                                           RuleCase{Kind::DynamicTrigger, Kind::Dynamic, "trigger"},
                                           RuleCase{Kind::Kinematic, Kind::Dynamic, "collision"},
                                           RuleCase{Kind::Dynamic, Kind::Static, "collision"},
                                           RuleCase{Kind::Dynamic, Kind::Dynamic, "collision"},
                                           RuleCase{Kind::Kinematic, Kind::Static, ""},
                                           RuleCase{Kind::Kinematic, Kind::Kinematic, ""},
                                           RuleCase{Kind::Static, Kind::Static, ""},
                                           RuleCase{Kind::Static, Kind::StaticTrigger, ""},
                                           RuleCase{Kind::StaticTrigger, Kind::StaticTrigger, ""}));

// Bullet's default filter lets a pair through when each side's mask holds the other's group, so a
// rule entered on one side alone would silently lose its contacts.
TEST(CollisionGroups, EveryRuleIsSymmetricAndQueriesReachAll) {
    namespace g = detail::groups;
    const int all[] = {g::kStaticSolid,      g::kStaticTrigger, g::kKinematicSolid,
                       g::kKinematicTrigger, g::kDynamicSolid,  g::kDynamicTrigger};
    for (int a : all) {
        EXPECT_TRUE(g::maskFor(a) & g::kQuery) << a;
        // Each side yields a different group bit when the pair is allowed, so the two are reduced
        // to bool before they are compared.
        for (int b : all) EXPECT_EQ(bool(g::maskFor(a) & b), bool(g::maskFor(b) & a)) << a << " " << b;
    }
}

using ContactsTest = test::PhysicsTest;

// Gate and car share one spot throughout, so that switching on and off is the sole cause of what
// the gate hears.
TEST_F(ContactsTest, DisabledCollidersAndInactiveObjectsTakePartInNothing) {
    Object& trigger = make("Gate", {0, 0, 0});
    trigger.getComponent<Collider>()->setTrigger(true);
    auto& gate = trigger.addComponent<ContactLog>();
    Object& car = make("Car", {0, 0, 0});
    addBody(car, true);
    Collider& carCollider = *car.getComponent<Collider>();
    carCollider.setEnabled(false);
    frames(2);
    EXPECT_TRUE(gate.events.empty());

    carCollider.setEnabled(true);
    frames(1);
    EXPECT_EQ(gate.events, Events{"trigger+ Car"});
    // leaving the simulation while touching ends the contact silently; coming back begins it again
    car.setActive(false);
    frames(2);
    EXPECT_EQ(gate.events, Events{"trigger+ Car"});
    car.setActive(true);
    frames(1);
    // The outer parentheses keep the comma between the strings from splitting the macro's
    // arguments.
    EXPECT_EQ(gate.events, (Events{"trigger+ Car", "trigger+ Car"}));
}

// The piece spans z 8 to 12 and the car reaches 0.5 m each way, so they touch while the car's
// centre is between about 7.5 and 12.5. At 0.25 m a frame that is some twenty frames of contact,
// which must still give one entry and one exit.
TEST_F(ContactsTest, AKinematicBodyMovedByCodeEntersAndLeavesAStaticTrigger) {
    Object& piece = make("Piece", {0, 0, 10}, Shape::Box, 4.f);
    piece.getComponent<Collider>()->setTrigger(true);
    auto& log = piece.addComponent<ContactLog>();
    Object& car = make("Car", {0, 0, 0});
    addBody(car, true);
    for (int i = 0; i < 100; ++i) {
        car.setPosition({0, 0, i * 0.25f});  // the car is placed by code every frame
        frames(1);
    }
    EXPECT_EQ(log.events, (Events{"trigger+ Car", "trigger- Car"}));
}

// The car has the body but no collider, and its child the bumper has the collider but no body. One
// contact must reach the logs on both objects, and each names the gate.
TEST_F(ContactsTest, CallbacksReachTheColliderObjectAndItsBody) {
    Object& car = world.createObject("Car");
    auto& carLog = car.addComponent<ContactLog>();
    addBody(car, true);
    Object& bumper = make("Bumper", {0, 0, 2}, Shape::Box, 1.f, &car);
    auto& bumperLog = bumper.addComponent<ContactLog>();
    // A second log on the same object, disabled: it must stay empty while its enabled neighbour is
    // told.
    auto& idle = bumper.addComponent<ContactLog>();
    idle.setEnabled(false);
    // The bumper ends at z = 2.5 and the gate begins at z = 2, so they overlap from the first
    // frame.
    Object& gate = make("Gate", {0, 0, 2.5f});
    gate.getComponent<Collider>()->setTrigger(true);
    frames(1);
    EXPECT_EQ(carLog.events, Events{"trigger+ Gate"});
    EXPECT_EQ(bumperLog.events, Events{"trigger+ Gate"});
    EXPECT_TRUE(idle.events.empty());
}

TEST_F(ContactsTest, ACollisionCarriesItsPointAndNormal) {
    Object& ground = make("Ground", {0, -0.5f, 0}, Shape::Box);
    // The 1 m box becomes a slab 20 m wide with its top at y = 0, the height at which the contact
    // point is expected.
    ground.setLocalScale({20, 1, 20});
    auto& groundLog = ground.addComponent<ContactLog>();
    Object& ball = make("Ball", {0, 2, 0}, Shape::Sphere);
    addBody(ball);
    auto& ballLog = ball.addComponent<ContactLog>();
    // Two seconds, for a fall of 1.5 m: the ball's radius is 0.5 and its centre starts at y = 2.
    // Settling on the ground must add no second entry.
    frames(100);
    ASSERT_EQ(ballLog.events, Events{"collision+ Ground"});
    EXPECT_EQ(groundLog.events, Events{"collision+ Ball"});
    EXPECT_NEAR(ballLog.last.point.y, 0, 0.02f);
    EXPECT_NEAR(ballLog.last.normal.y, 1, 1e-3f);  // from the ground towards the ball
    EXPECT_NEAR(groundLog.last.normal.y, -1, 1e-3f);
    // rigidBody() tells of the other side, so the ball sees null for the ground, which has no
    // body, while the ground sees the ball's.
    EXPECT_EQ(ballLog.last.rigidBody(), nullptr);
    EXPECT_EQ(groundLog.last.rigidBody(), ball.getComponent<RigidBody>());
    EXPECT_EQ(ballLog.last.thisCollider, ball.getComponent<Collider>());
    // the ball falls asleep resting on the ground without ending the contact
    frames(200);
    EXPECT_TRUE(ball.getComponent<RigidBody>()->isSleeping());
    // The count would grow if falling asleep sent an exit, or a fresh entry after it.
    EXPECT_EQ(ballLog.events.size(), 1u);
}

// A pooled pickup gives itself back (deactivates) on its first contact.
struct GiveBack : ComponentOf<GiveBack> {
    void onTriggerEnter(Collider&) override { object().setActive(false); }
};

TEST_F(ContactsTest, AHookThatDeactivatesItsObjectEndsItsOtherContacts) {
    Object& pickup = make("Pickup", {0, 0, 0});
    addBody(pickup, true);
    // Must be added before the log: the hooks of one object run in the order its components were
    // added, and this one switches the object off before the log's turn comes.
    pickup.addComponent<GiveBack>();
    auto& pickupLog = pickup.addComponent<ContactLog>();
    std::vector<ContactLog*> gates;
    for (int i = 0; i < 3; ++i) {
        // The gates stand at x = 0, 0.2 and 0.4, so the pickup overlaps all three in the same
        // frame and has contacts pending when the first hook runs.
        Object& gate = make("Gate" + std::to_string(i), {0.2f * i, 0, 0});
        gate.getComponent<Collider>()->setTrigger(true);
        gates.push_back(&gate.addComponent<ContactLog>());
    }
    frames(2);
    EXPECT_FALSE(pickup.activeSelf());
    EXPECT_TRUE(pickupLog.events.empty());  // it was switched off by the component before it
    int told = 0;
    for (ContactLog* g : gates) told += int(g->events.size());
    // Not even the gate whose contact set off the hook is told, since the pickup is already
    // inactive by then.
    EXPECT_EQ(told, 0);
}

/// Notes whether its first-frame step had run when a contact reached it.
class StartsFirst : public ComponentOf<StartsFirst> {
public:
    void onStart() override { started = true; }
    void onTriggerEnter(Collider&) override {
        ++contacts;
        // Copied at the moment of contact, because started itself would be true by the end of the
        // frame in either order.
        startedAtContact = started;
    }
    bool started = false, startedAtContact = false;
    int contacts = 0;
};

TEST_F(ContactsTest, AComponentFirstActiveInAFrameStartsBeforeItsFirstContact) {
    Object& gate = make("Gate", {0, 0, 0});
    gate.getComponent<Collider>()->setTrigger(true);
    frames(1);
    // made and shown between two frames, inside the gate: the next frame's physics steps come before its
    // first-frame step
    Object& rocket = make("Rocket", {0, 0, 0});
    addBody(rocket, true);
    auto& probe = rocket.addComponent<StartsFirst>();
    frames(1);
    // Guards the next check: without a contact, startedAtContact would be false for the wrong
    // reason.
    EXPECT_EQ(probe.contacts, 1);
    EXPECT_TRUE(probe.startedAtContact);
    frames(2);
    EXPECT_EQ(probe.contacts, 1);  // and it started once
}

// The three shapes overlap: the capsule is 0.5 m in radius and 2 m high, the trigger box is 2 m
// wide about the same centre, and the head sits at the capsule's top. Belonging to one body is
// what keeps them apart.
TEST_F(ContactsTest, ChildCollidersOfABodyNeverTouchEachOther) {
    Object& zombie = make("Zombie", {0, 0, 0}, Shape::Capsule);
    addBody(zombie, true);
    auto& log = zombie.addComponent<ContactLog>();
    Object& miss = make("Miss", {0, 0, 0}, Shape::Box, 2.f, &zombie);
    miss.getComponent<Collider>()->setTrigger(true);
    make("Head", {0, 1, 0}, Shape::Sphere, 0.5f, &zombie);
    frames(2);
    EXPECT_TRUE(log.events.empty());
    // The log hears just what reaches the zombie; the count also rules out a contact that was
    // tracked without being reported.
    EXPECT_EQ(physics.contactCount(), 0u);
}

}  // namespace
}  // namespace engine
