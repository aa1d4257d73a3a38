// A zombie's walk, its reactions to hits by zone, the flame and the car, and how often it joins the run's
// kill count: once between two resets, whatever reaches it.

#include "game/zombies/zombies_behaviour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/audio/audio_source.h"
#include "engine/physics/physics.h"
#include "game/flow/manager.h"
#include "game/flow/training_system.h"
#include "game/flow/ui_typewriter.h"
#include "tests/game/zombies/zombie_fixture.h"

namespace game::test {
namespace {

using Strings = std::vector<std::string>;
// A fixed point in the world, whatever the position of the zombie being hit. The hit's effect
// depends on the part passed with it; the point decides where the blood appears.
const engine::Vec3 kHitPos{0.f, 1.f, 0.f};

TEST_F(ZombieTest, WalksAtTheCarOneUnitASecond) {
    ZombiesBehaviour& z = spawn({3.f, 0.f, 40.f});
    // The position is read only after these frames, so that the settling does not count as part of
    // the walk.
    steps(5);  // settles on the road
    const engine::Vec3 from = z.object().position();
    seconds(2.0);
    const engine::Vec3 to = z.object().position();
    EXPECT_NEAR(to.z - from.z, -2.f, 0.05f);
    EXPECT_NEAR(to.x, from.x, 1e-3f);
    // A turn of 180 degrees faces -z, towards a car that comes along +z.
    EXPECT_NEAR(z.object().eulerAngles().y, 180.f, 1e-3f);
    EXPECT_TRUE(z.canWalk);
    EXPECT_EQ(anim(z).current(), "walk");
    EXPECT_FALSE(body(z).isKinematic());
    EXPECT_EQ(body(z).constraints(), engine::RigidBodyConstraints::FreezeRotation);
}

TEST_F(ZombieTest, ThreeLegHitsCountOnceAndKillOnTheFaceWithTheKillMessage) {
    ZombiesBehaviour& z = spawn();
    z.ZombieHit(kHitPos, Part::Leg);
    EXPECT_EQ(kills(), 1);
    // A leg hit takes 35: 100 becomes 65, then 30, and the third would give -5 but leaves the
    // health at 0.
    EXPECT_EQ(z.currentHealth(), 65);
    EXPECT_TRUE(anim(z).current() == "hit1" || anim(z).current() == "hit2");
    // With its checker switched off, a zombie that has been hit can no longer be noted as missed
    // when the car passes.
    EXPECT_FALSE(child(z, "MissedChecker").activeSelf());
    // the hit clip plays over the walk, which goes on; the default clip's length later it shambles
    const float z0 = z.object().position().z;
    seconds(0.5);
    EXPECT_LT(z.object().position().z, z0 - 0.4f);
    // This brings the time since the hit to 1.1 s, just past the moment when the hit clip gives
    // way to the shamble.
    seconds(0.6);
    EXPECT_EQ(anim(z).current(), "shamble");

    z.ZombieHit(kHitPos, Part::Leg);
    EXPECT_EQ(z.currentHealth(), 30);
    EXPECT_TRUE(z.canWalk);
    z.ZombieHit(kHitPos, Part::Leg);
    EXPECT_FALSE(z.canWalk);
    EXPECT_EQ(z.currentHealth(), 0);
    EXPECT_EQ(anim(z).current(), "fallToFace");
    // The first leg hit already put the zombie in the count, so the death adds nothing; the
    // message, on the other hand, waits for the death.
    EXPECT_EQ(kills(), 1);
    EXPECT_EQ(messages, Strings{"+1 Zombie Shots."});
    EXPECT_FALSE(child(z, "DropShadow").activeSelf());
    EXPECT_FALSE(child(z, "Collider For bajuka").activeSelf());
    // Three hits took three splashes. The first is 1.1 s old and has gone back, which leaves the
    // two from the hits just made.
    EXPECT_EQ(bloodOut(), 2u);  // the first splash is back after its second

    // the walk ends on the next frame, one step further on (which the body takes a step later)
    steps(2);
    const float dead = z.object().position().z;
    seconds(1.0);
    EXPECT_NEAR(z.object().position().z, dead, 1e-3f);
}

// The leg hit leaves a change to the shamble pending, and the head shot kills before it is due.
// The change must not then replace the fall on a corpse.
TEST_F(ZombieTest, AHeadHitDuringALegHitsClipFallsBackWithTheHeadShotMessageOnly) {
    ZombiesBehaviour& z = spawn();
    z.ZombieHit(kHitPos, Part::Leg);
    seconds(0.5);
    z.ZombieHit(kHitPos, Part::Head);
    EXPECT_EQ(anim(z).current(), "fallBack");
    // A hundred frames are two seconds, well past the moment about one second after the leg hit
    // when the shamble would have begun. Every frame is checked, so even a brief switch fails.
    for (int i = 0; i < 100; ++i) {
        step();
        ASSERT_NE(anim(z).current(), "shamble");
    }
    EXPECT_TRUE(z.diedOfHeadShot());
    EXPECT_EQ(messages, Strings{"Head Shots !!!"});
    EXPECT_EQ(kills(), 1);
}

TEST_F(ZombieTest, ATorsoHitKillsAtOnceAndCountsOnce) {
    ZombiesBehaviour& z = spawn();
    z.ZombieHit(kHitPos, Part::Torres);
    EXPECT_FALSE(z.canWalk);
    EXPECT_EQ(anim(z).current(), "fallBack");
    EXPECT_EQ(kills(), 1);
    EXPECT_EQ(messages, Strings{"+1 Zombie Shots."});
    // Only the first six characters are compared, since any of the splashes may be drawn for a
    // bullet.
    EXPECT_EQ(pool->objTemItem->id.substr(0, 6), "_blood");
}

TEST_F(ZombieTest, ABulletLandingAfterDeathIsLost) {
    ZombiesBehaviour& z = spawn();
    z.ZombieHit(kHitPos, Part::Torres);
    seconds(1.5);  // the first splash is back in the pool
    messages.clear();
    // With no splash out at the start, a single one taken by the late hits would show in the check
    // after the loop.
    ASSERT_EQ(bloodOut(), 0u);
    // All three zones are tried, because each has its own reaction on a living zombie.
    for (Part part : {Part::Head, Part::Torres, Part::Leg}) z.ZombieHit(kHitPos, part);
    EXPECT_EQ(bloodOut(), 0u);
    EXPECT_EQ(kills(), 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(anim(z).current(), "fallBack");
}

// The expected pitch is five times the time scale, capped at 1: 0.1 gives 0.5 and 0.05 gives 0.25,
// while 0.2 just reaches the cap and 1 is held at it.
TEST_F(ZombieTest, BloodPitchFollowsTheTimeScale) {
    struct Case {
        float timeScale;
        float pitch;
    };
    for (Case c : {Case{1.f, 1.f}, Case{0.2f, 1.f}, Case{0.1f, 0.5f}, Case{0.05f, 0.25f}}) {
        world.time().setTimeScale(c.timeScale);
        // Each case hits a fresh zombie. The earlier ones stay where they are, and the four
        // splashes in all fit within the pool's eight.
        ZombiesBehaviour& z = spawn();
        z.ZombieHit(kHitPos, Part::Leg);
        // objTemItem refers to the item the pool handed out last, which is the splash of the hit
        // just made.
        poolItem* splash = pool->objTemItem.get();
        ASSERT_NE(splash, nullptr);
        EXPECT_TRUE(splash->object().activeSelf());
        EXPECT_NEAR(splash->object().position().y, kHitPos.y, 1e-5f);
        EXPECT_NEAR(splash->object().getComponent<engine::AudioSource>()->pitch, c.pitch, 1e-5f)
            << c.timeScale;
    }
}

TEST_F(ZombieTest, TheCarThrowsAWalkingZombieUpWithASpinAndCountsItOnlyOnceAfterALegHit) {
    ZombiesBehaviour& z = spawn({0.f, 0.f, 20.f});
    steps(5);
    z.ZombieHit(kHitPos, Part::Leg);
    ASSERT_EQ(kills(), 1);
    messages.clear();
    // The fixture parks the car at z = -200; this brings it to within 20 units of the zombie.
    car->setPosition({0.f, 0.f, 0.f});
    // Driven one frame at a time so that the loop stops on the frame of the impact, before the
    // clip and the throw have moved on. The limit of 150 frames, or 60 units of road, ends the
    // loop if they never meet.
    for (int i = 0; i < 150 && z.canWalk; ++i) drive(20.f, 1);
    ASSERT_FALSE(z.canWalk);
    EXPECT_EQ(kills(), 1);  // already counted by the leg hit
    EXPECT_EQ(messages, Strings{"+1 Zombie Shots."});
    EXPECT_EQ(anim(z).current(), "fallToFace");
    EXPECT_EQ(pool->objTemItem->id, "_blood4");
    EXPECT_TRUE(z.object().getComponent<engine::AudioSource>()->isPlaying());
    // A walking zombie has its rotation frozen; the constraint has to go for the throw to spin it.
    EXPECT_EQ(body(z).constraints(), engine::RigidBodyConstraints::None);

    float highest = 0.f;
    float spin = 0.f;
    for (int i = 0; i < 30; ++i) {
        step();
        highest = std::max(highest, z.object().position().y);
        // The absolute value is taken because the spin may go either way round.
        spin = std::max(spin, std::abs(body(z).angularVelocity().y));
    }
    EXPECT_GT(highest, 2.f);
    EXPECT_GT(spin, 5.f);
    // The running maximum cannot reveal a broken position: std::max(highest, NaN) keeps highest.
    // The height is therefore checked for being finite on its own.
    EXPECT_TRUE(std::isfinite(z.object().position().y));
}

// The counterpart of the test above: with no hit beforehand, it is the car that adds the kill.
TEST_F(ZombieTest, TheCarCountsAnUntouchedZombie) {
    ZombiesBehaviour& z = spawn({0.f, 0.f, 20.f});
    car->setPosition({0.f, 0.f, 0.f});
    for (int i = 0; i < 100 && z.canWalk; ++i) drive(20.f, 1);
    EXPECT_FALSE(z.canWalk);
    EXPECT_EQ(kills(), 1);
}

TEST_F(ZombieTest, ACollisionWithAnythingButTheCarChangesNothing) {
    ZombiesBehaviour& z = spawn({0.f, 0.f, 20.f});
    steps(5);
    engine::Object& crate = world.createObject("Crate");
    crate.setPosition(z.object().position() + engine::Vec3(0.f, 4.f, 0.f));
    // The crate has a body of its own and falls under gravity from above the zombie, but it does
    // not carry the car's tag.
    crate.addComponent<engine::RigidBody>();
    crate.addComponent<engine::BoxCollider>(engine::Vec3(1.f));
    seconds(1.5);
    EXPECT_TRUE(z.canWalk);
    EXPECT_EQ(z.currentHealth(), 100);
    EXPECT_EQ(kills(), 0);
    EXPECT_EQ(bloodOut(), 0u);
}

// Two zombies share the counter and the message list: one already dead when the flame arrives, one
// wounded with its recovery still pending.
TEST_F(ZombieTest, TheFlameLeavesACorpseAloneAndBurnsAWoundedZombieDownASecondLater) {
    ZombiesBehaviour& dead = spawn({-4.f, 0.f, 0.f});
    dead.ZombieHit(kHitPos, Part::Torres);
    messages.clear();
    dead.lightUp();
    EXPECT_FALSE(child(dead, "Fire").activeSelf());
    EXPECT_EQ(kills(), 1);
    EXPECT_TRUE(messages.empty());

    ZombiesBehaviour& wounded = spawn({4.f, 0.f, 0.f});
    wounded.ZombieHit(kHitPos, Part::Leg);
    ASSERT_EQ(wounded.currentHealth(), 65);
    // One kill is from the torso shot on the first zombie and one from the leg hit on the second,
    // so the flame must leave the count at 2.
    ASSERT_EQ(kills(), 2);
    seconds(0.3);
    wounded.lightUp();
    EXPECT_TRUE(child(wounded, "Fire").activeSelf());
    EXPECT_FALSE(wounded.canWalk);
    EXPECT_EQ(kills(), 2);  // counted by its leg hit already
    EXPECT_EQ(messages, Strings{"+1 Zombie Shots."});
    // This is 1.2 s after the leg hit but only 0.9 s after the flame, so the recovery is past due
    // while the fall is still to come.
    seconds(0.9);
    // the leg hit's recovery has come and gone without a shamble on the burning corpse
    EXPECT_NE(anim(wounded).current(), "fallToFace");
    EXPECT_NE(anim(wounded).current(), "shamble");
    // Now 1.1 s after the flame, just past the second the burning zombie stays up.
    seconds(0.2);
    EXPECT_EQ(anim(wounded).current(), "fallToFace");
}

TEST_F(ZombieTest, ABlastCountsAndKillsOnceAndLeavesTheCorpseToBePushed) {
    ZombiesBehaviour& fresh = spawn({-4.f, 0.f, 0.f});
    ZombiesBehaviour& wounded = spawn({4.f, 0.f, 0.f});
    wounded.ZombieHit(kHitPos, Part::Leg);
    ASSERT_EQ(kills(), 1);
    // The second round repeats every call on zombies that are already dead, and it must add
    // neither kills nor messages.
    for (int blast = 0; blast < 2; ++blast) {
        fresh.explosionHit();
        wounded.explosionHit();
        fresh.HandleHeadShot();
        step();
    }
    // The wounded zombie was counted by its leg hit and the fresh one by the first blast, which
    // makes 2. Each also gives one message, even though one of them was counted earlier.
    EXPECT_EQ(kills(), 2);
    EXPECT_EQ(messages, (Strings{"Head Shots !!!", "Head Shots !!!"}));
    EXPECT_EQ(anim(fresh).current(), "fallBack");
    // The corpse must stay a free body, since a kinematic one would not answer to the force below.
    EXPECT_FALSE(body(fresh).isKinematic());

    const engine::Vec3 before = fresh.object().position();
    // The centre is 3 units to the -x side, so the push carries the corpse towards +x.
    body(fresh).addExplosionForce(2000.f, before + engine::Vec3(-3.f, 0.f, 0.f), 25.f);
    seconds(0.5);
    EXPECT_GT(fresh.object().position().x, before.x + 0.5f);
}

TEST_F(ZombieTest, AResetZombieStandsWaitingAndCountsAgain) {
    ZombiesBehaviour& z = spawn({2.f, 0.f, 10.f});
    z.ZombieHit(kHitPos, Part::Head);
    // Hides the shadow explicitly, so that finding it active after startStuff shows that the start
    // brings it back.
    z.hideShadow();
    seconds(0.5);
    // The object is switched off, reset and switched on again in that order, and startStuff comes
    // last. Until that call the zombie stands idle even though it is active.
    z.object().setActive(false);
    z.resetStuff();
    EXPECT_EQ(z.currentHealth(), 100);
    EXPECT_FALSE(z.inKillCount());
    EXPECT_TRUE(body(z).isKinematic());
    // The reset puts it at its parent's origin, not back at the place it was spawned; whoever lays
    // it out has to position it afterwards.
    EXPECT_EQ(z.object().localPosition(), engine::Vec3(0.f));
    EXPECT_TRUE(child(z, "MissedChecker").activeSelf());
    z.object().setActive(true);
    steps(3);
    EXPECT_FALSE(z.canWalk);  // waits for its start
    EXPECT_NEAR(z.object().position().z, 0.f, 1e-4f);

    z.startStuff();
    EXPECT_TRUE(child(z, "DropShadow").activeSelf());
    EXPECT_EQ(anim(z).current(), "walk");
    z.ZombieHit(kHitPos, Part::Torres);
    // The reset took the zombie out of the count's reach for one life only: the head shot before
    // it and the torso shot after it each add one.
    EXPECT_EQ(kills(), 2);
}

TEST_F(ZombieTest, ATrainingZombieStartsWhenItsStepShowsItWalksOnTheSpotAndMovesTheTrainingOn) {
    engine::Object& holder = world.createObject("Training");
    // Kept inactive while it is wired, so the training does not begin before its references,
    // elements and messages are set.
    holder.setActive(false);
    engine::Object& panel = world.createObject("Panel", &holder);
    engine::Object& text = world.createObject("Message", &panel);
    auto& typewriter = holder.addComponent<UI_Typewriter>();
    typewriter.textBox = text.addComponent<engine::TextLabel>();
    engine::Object& ground = world.createObject("TrainingGround");
    ground.setActive(false);
    // the hand-over to a run comes 3 s after the last step, past the end of this test: the run's manager
    // is only referred to, and never starts here
    engine::Object& flow = world.createObject("RunFlow");
    flow.setActive(false);
    auto& training = holder.addComponent<TrainingSystem>();
    training.typewriter = typewriter;
    training.panel = panel;
    training.textMessage = text;
    training.scene = flow.addComponent<Manager>();
    training.ground = ground;
    training.carSpot = world.createObject("CarSpot", &ground);
    engine::Object& o = content::makeZombie(world, piece, rng, {.training = true, .trainsys = training});
    o.setLocalPosition({1.f, 0.f, 30.f});
    training.elements.emplace_back(o);
    training.messages = {"Shoot this zombie", "Well done"};
    holder.setActive(true);
    seconds(0.5);
    // each entry of the training puts a fresh copy of the scene's behaviour on its zombie
    engine::Ref<ZombiesBehaviour> z = o.getComponent<ZombiesBehaviour>();
    // The behaviour is looked up only after the training was activated, because entering it
    // replaces the component; a reference taken earlier would be to the old one.
    ASSERT_TRUE(z);
    EXPECT_FALSE(z->canWalk);  // hidden until its step shows it, a second in
    // With the half second before it, this makes 1.1 s, just past the moment the first step
    // appears.
    seconds(0.6);
    ASSERT_TRUE(o.activeInHierarchy());
    EXPECT_TRUE(z->canWalk);
    EXPECT_EQ(anim(*z).current(), "walk");
    steps(5);
    const engine::Vec3 shown = o.position();
    seconds(2.0);
    // Two seconds of walking would move an ordinary zombie about two units; this one plays the
    // walk clip but stays in place.
    EXPECT_NEAR(o.position().z, shown.z, 1e-3f);
    EXPECT_NEAR(o.position().x, shown.x, 1e-3f);

    z->ZombieHit(kHitPos, Part::Torres);
    EXPECT_TRUE(training.isRoutineRunning("_startGame"));
    EXPECT_EQ(kills(), 1);
    // The kill is counted as usual, but a training zombie shows no pop-up message.
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(z);  // removed at the end of the frame, after its fall has begun
    EXPECT_EQ(anim(*z).current(), "fallBack");
    step();
    // The reference reads as empty once its component is destroyed, which is why it can still be
    // asked here where a plain pointer could not.
    EXPECT_FALSE(z);
    EXPECT_EQ(o.getComponent<ZombiesBehaviour>(), nullptr);
    seconds(1.0);
    // The clip runs on the object's own Animation component, so the fall lasts beyond the
    // behaviour that started it.
    EXPECT_EQ(o.getComponent<engine::Animation>()->current(), "fallBack");
}

// Runs each way of dying through the same two checks: the colliders lie where the body fell, and a
// reset and start stand them up again.
TEST_F(ZombieTest, ACorpsesCollidersLieWhereItFellAndStandAgainWhenItWalksNext) {
    struct Case {
        const char* how;
        std::function<void(ZombiesBehaviour&)> kill;
        /// where the body lies from its feet, along its facing: -1 behind, 1 in front
        float side;
    };
    const Case cases[] = {
        {"torso", [](ZombiesBehaviour& z) { z.ZombieHit(kHitPos, Part::Torres); }, -1.f},
        {"head", [](ZombiesBehaviour& z) { z.ZombieHit(kHitPos, Part::Head); }, -1.f},
        {"legs",
         [](ZombiesBehaviour& z) {
             for (int i = 0; i < 3; ++i) z.ZombieHit(kHitPos, Part::Leg);
         },
         1.f},
        {"flame", [](ZombiesBehaviour& z) { z.lightUp(); }, 1.f},
        {"blast", [](ZombiesBehaviour& z) { z.explosionHit(); }, -1.f},
    };
    // True when the first thing met by a ray at height 1.2, running from 5 units to the left, is
    // this zombie's own body. A corpse lies below the ray.
    const auto standing = [](ZombiesBehaviour& z, const engine::Vec3& at) {
        // a ray across the road at chest height, through where the zombie stands
        engine::RaycastHit hit;
        return engine::Physics::raycast(at + engine::Vec3(-5.f, 1.2f, 0.f), {1.f, 0.f, 0.f}, hit, 10.f) &&
               hit.rigidBody() == &body(z);
    };
    float x = -8.f;
    for (const Case& c : cases) {
        // The five zombies stand at x = -8, -4, 0, 4 and 8, each on a spot of its own.
        ZombiesBehaviour& z = spawn({x, 0.f, 20.f});
        x += 4.f;
        steps(3);
        c.kill(z);
        seconds(2.0);  // fallen, the flame's victim a second after it caught fire
        const engine::Vec3 at = z.object().position();
        EXPECT_FALSE(standing(z, at)) << c.how;
        // The upright hit zones are switched off on a corpse, so that shots pass through the space
        // where it stood.
        for (const char* name : {"HitHead", "HitTorso", "HitLegs"})
            EXPECT_FALSE(child(z, name).getComponent<engine::Collider>()->enabled()) << c.how << " " << name;
        // the body lies on the road on the side it fell to: a ray low across the road meets it there
        const engine::Vec3 fell = at + z.object().forward() * (c.side * 1.2f);
        // The ray runs 0.3 above the road and 1.2 units from the feet. A zombie faces -z, so one
        // that fell back with side -1 is looked for at a z greater by 1.2, and one that fell on
        // its face at a z smaller by 1.2.
        engine::RaycastHit low;
        ASSERT_TRUE(
            engine::Physics::raycast(fell + engine::Vec3(-5.f, 0.3f, 0.f), {1.f, 0.f, 0.f}, low, 10.f))
            << c.how;
        EXPECT_EQ(low.rigidBody(), &body(z)) << c.how;

        // laid out again, it stands and takes hits
        z.object().setActive(false);
        z.resetStuff();
        z.object().setActive(true);
        z.startStuff();
        // One frame passes before the ray is cast, so that the colliders are tested where the
        // restarted zombie now stands.
        step();
        EXPECT_TRUE(standing(z, z.object().position())) << c.how;
        for (const char* name : {"HitHead", "HitTorso", "HitLegs"})
            EXPECT_TRUE(child(z, name).getComponent<engine::Collider>()->enabled()) << c.how << " " << name;
        // Retired before the next case: that one's rays start 5 units to its left, and this
        // zombie, only 4 units to the left, would be met first.
        z.object().setActive(false);
    }
}

}  // namespace
}  // namespace game::test
