/*
 * Drives the gun through its public calls, and through keys and on-screen buttons, then checks
 * counters, labels, voices, pooled projectiles and targets. Each test calls build() before
 * touching the gun, since the pointers to the car, gun, loader and effect are null until then.
 * What a shot changes at once is checked straight after the call; flights, top-ups, tweens and the
 * flame's ray need step() to move on. Allotments are set first and then taken up by
 * _startThings(), which begins a run.
 */
#include "game/weapons/shootter.h"

#include "engine/core/time.h"
#include "engine/ui/widgets.h"
#include "game/weapons/barrel.h"
#include "gun_test_support.h"

namespace weapons_test {
namespace {

using engine::Color;
using engine::Vec3;

// The label colour after firing with nothing left. The comparisons are exact, so it has to match
// the gun's red in all four channels.
const Color kRed{1.f, 0.f, 0.f, 1.f};

class ShootterTest : public GunWorld {};

TEST_F(ShootterTest, AnAllotmentOfOneFiresOnceThenClicksRed) {
    build();
    gun->bulletsAlloted = 1;
    gun->_startThings();
    // Read after _startThings(), which puts the label in its own colour, so this is the colour a
    // run begins with.
    const Color normal = gun->bulletText->color;
    EXPECT_EQ(gun->bulletText->text(), "1");

    gun->Shoot();
    EXPECT_EQ(gun->bulletInGameCount, 0);
    EXPECT_EQ(gun->bulletText->text(), "0");
    EXPECT_EQ(gun->bulletText->color, normal);
    EXPECT_EQ(voicesOf(gun->emptyFire), 0);
    ASSERT_TRUE(gun->loadedBullet) << "the next bullet is loaded";
    // With the count at 0 a bullet is still parked in the gun, so the count and not the loaded
    // bullet decides whether a shot may fire.
    const engine::Object* parked = gun->loadedBullet.get();

    gun->Shoot();
    EXPECT_EQ(gun->bulletInGameCount, 0);
    EXPECT_EQ(gun->bulletText->color, kRed);
    EXPECT_EQ(voicesOf(gun->emptyFire), 1);
    EXPECT_EQ(gun->loadedBullet.get(), parked) << "nothing fired, the bullet stays in the gun";
    EXPECT_FALSE(parked->activeSelf());
    // The pulse is a tween, so the panel's scale moves only when frames run.
    step();
    step();
    EXPECT_LT(gun->bulletText->object().parent()->localScale().x, 1.f) << "the counter's panel pulses";
}

TEST_F(ShootterTest, TheRedLabelsLastUntilTheNextRun) {
    build();
    // With nothing allotted, the first press of each weapon is already an empty one and turns its
    // label red.
    gun->bulletsAlloted = 0;
    gun->bajukaAlloted = 0;
    gun->_startThings();
    const Color bulletNormal = gun->bulletText->color;
    const Color rocketNormal = gun->bajukaText->color;
    gun->Shoot();
    gun->ShootLauncher();
    ASSERT_EQ(gun->bulletText->color, kRed);
    ASSERT_EQ(gun->bajukaText->color, kRed);

    gun->bulletsCollected(3);
    // Three bullets arrive in three frames; the fourth is spare.
    steps(4);
    EXPECT_EQ(gun->bulletText->text(), "3");
    EXPECT_EQ(gun->bulletText->color, kRed) << "a top-up leaves the colour";

    gun->_startThings();
    EXPECT_EQ(gun->bulletText->color, bulletNormal);
    EXPECT_EQ(gun->bajukaText->color, rocketNormal) << "both labels start a run in their own colour";
}

TEST_F(ShootterTest, CollectedBulletsArriveOnePerFrame) {
    build();
    // Zero and negative amounts must add nothing to any of the three counters. Starting a run on
    // each pass puts the grenades back to 0.
    for (int none : {0, -4}) {
        gun->_startThings();
        const int bullets = gun->bulletInGameCount, rockets = gun->bajukaInGameCount;
        gun->bulletsCollected(none);
        steps(3);
        EXPECT_EQ(gun->bulletInGameCount, bullets) << none;
        EXPECT_EQ(gun->bajukaInGameCount, rockets) << none;
        EXPECT_EQ(gun->grenadeInGameCount, 0) << none;
    }

    const int bullets = gun->bulletInGameCount, rockets = gun->bajukaInGameCount;
    gun->bulletsCollected(25);
    EXPECT_EQ(gun->bulletInGameCount, bullets) << "the first arrives a frame later";
    // Bullets follow the frame number up to 25, while rockets and grenades stop at 10: after frame
    // 12 the gains are 12, 10 and 10. Frame 26 shows that nothing arrives after the last bullet.
    for (int frame = 1; frame <= 26; ++frame) {
        step();
        const int arrived = std::min(frame, 25);
        EXPECT_EQ(gun->bulletInGameCount, bullets + arrived) << frame;
        EXPECT_EQ(gun->bajukaInGameCount, rockets + std::min(arrived, 10)) << frame;
        EXPECT_EQ(gun->grenadeInGameCount, std::min(arrived, 10)) << frame;
    }
    EXPECT_EQ(gun->bulletText->text(), std::to_string(bullets + 25));
    EXPECT_EQ(gun->bajukaText->text(), std::to_string(rockets + 10));
    EXPECT_EQ(gun->grenadeText->text(), "10");
}

TEST_F(ShootterTest, OneShotHitsAZombieZoneAndTheBarrelBehindIt) {
    build();
    // The zombie's head is 10 ahead and the barrel 20 ahead on the same line, so one shot has both
    // in its path.
    game::ZombiesBehaviour& zombie = zombieAhead(10.f);
    const Vec3 muzzle = gun->object().position();
    auto& barrel = box("Barrel", "Barrel", engine::kDefaultLayer, muzzle + Vec3(0.f, 0.f, 20.f), Vec3(1.f))
                       .addComponent<MessageLog>();
    // The new colliders can be hit by casts only after a physics step.
    step();
    engine::Object* bullet = gun->loadedBullet.get();
    ASSERT_NE(bullet, nullptr);
    const int before = gun->bulletInGameCount;

    gun->Shoot();
    EXPECT_EQ(gun->bulletInGameCount, before - 1);
    // No frame has run since the shot, so the barrel gets its message within Shoot() itself,
    // unlike the zombie, whose hit waits for the bullet.
    EXPECT_EQ(barrel.bulletHits, 1) << "the road-object cast passes the zombie";
    EXPECT_TRUE(gun->firstHit);
    EXPECT_TRUE(gun->effectInprogress) << "the first zombie hit plays the slow-motion shot";
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0.05f);
    EXPECT_EQ(bullet->parent(), nullptr) << "fired bullets leave the gun";
    EXPECT_NE(gun->loadedBullet.get(), bullet);

    // the hit lands when the bullet gets there: the first-hit shot's bullet flies 50 units a second of
    // real time, as fast as its camera trails it
    EXPECT_TRUE(zombie.canWalk);
    // At 50 units a second, 10 units take 0.2 s, or 12 frames. After 9 frames the bullet has gone
    // 7.5 units and the zombie still walks; after 15 it has arrived. In time slowed to 0.05 those
    // 15 frames would carry it only about 0.6 units.
    steps(framesFor(0.15));
    EXPECT_TRUE(zombie.canWalk);
    steps(framesFor(0.1));
    EXPECT_FALSE(zombie.canWalk);
    EXPECT_TRUE(zombie.diedOfHeadShot());
    // A bullet that flew on would be 12.5 units out by now, well beyond the tolerance.
    EXPECT_NEAR(bullet->position().z, muzzle.z + 10.f, 0.35f) << "the aimed bullet stops at the hit point";
}

TEST_F(ShootterTest, ShotsDuringTheFirstHitShotDoNothing) {
    build();
    zombieAhead(10.f);
    step();
    gun->Shoot();
    ASSERT_TRUE(gun->effectInprogress);
    // Taken after the first shot, so that only the blocked presses could change them.
    const int bullets = gun->bulletInGameCount, rockets = gun->bajukaInGameCount;
    const engine::Object* parked = gun->loadedBullet.get();

    // Press and release get a frame each, so the next press of the same key counts as a new one.
    auto press = [&](engine::Key k) {
        step([k](engine::Input& in) { in.setKey(k, true); });
        step([k](engine::Input& in) { in.setKey(k, false); });
    };
    press(engine::Key::LeftControl);
    press(engine::Key::LeftShift);
    world.find("Canvas")->find("Shoot")->getComponent<engine::Button>()->pointerDown();
    world.find("Canvas")->find("Bazooka")->getComponent<engine::Button>()->pointerDown();
    EXPECT_EQ(gun->bulletInGameCount, bullets);
    EXPECT_EQ(gun->bajukaInGameCount, rockets);
    EXPECT_EQ(gun->loadedBullet.get(), parked);
    EXPECT_EQ(voicesOf(gun->emptyFire) + voicesOf(gun->throughGrenade), 0) << "not even a click";

    // once the shot is over the keys fire again
    steps(framesFor(3.1));
    ASSERT_FALSE(gun->effectInprogress);
    press(engine::Key::LeftControl);
    EXPECT_EQ(gun->bulletInGameCount, bullets - 1);
}

TEST_F(ShootterTest, TheRocketsImpulseGrowsWithCarSpeedAndGear) {
    build();
    struct Case {
        float speed, gear, expected;  // expected units per second along the gun's forward
    };
    // The expected speed is 5 x speed x gear: 12 x 1 gives 60 and 12 x 1.5 gives 90. A standing
    // car gives the rocket no push at all.
    for (const Case& c : {Case{0.f, 1.f, 0.f}, Case{12.f, 1.f, 60.f}, Case{12.f, 1.5f, 90.f}}) {
        car->speed = c.speed;
        gun->sc->speedChanger = c.gear;
        engine::Object* rocket = gun->loadedBajuka.get();
        ASSERT_NE(rocket, nullptr);
        // Voices from earlier passes may still be playing, so the launch is judged by the
        // increase.
        const int whooshes = voicesOf(gun->throughGrenade);
        gun->ShootLauncher();
        EXPECT_EQ(voicesOf(gun->throughGrenade), whooshes + 1);
        EXPECT_EQ(rocket->parent(), nullptr);
        EXPECT_TRUE(rocket->activeSelf());
        // The impulse shows up as velocity once physics has stepped.
        step();
        const Vec3 v = rocket->getComponent<engine::RigidBody>()->velocity();
        EXPECT_NEAR(v.z, c.expected, 1e-3f) << c.speed << " x " << c.gear;
        EXPECT_NEAR(v.x, 0.f, 1e-3f);
        // Takes the rocket out of the simulation before the next one leaves from the same spot;
        // the one launched at speed 0 has not moved away.
        rocket->setActive(false);
    }
}

TEST_F(ShootterTest, AnEmptyBazookaStillWhooshes) {
    build();
    gun->bajukaAlloted = 0;
    gun->_startThings();
    const engine::Object* parked = gun->loadedBajuka.get();
    gun->ShootLauncher();
    EXPECT_EQ(voicesOf(gun->throughGrenade), 1);
    EXPECT_EQ(gun->bajukaInGameCount, 0);
    EXPECT_EQ(gun->bajukaText->color, kRed);
    EXPECT_EQ(gun->loadedBajuka.get(), parked);
    EXPECT_FALSE(parked->activeSelf());
}

TEST_F(ShootterTest, TheFlameReachesThirtyUnits) {
    build();
    // The heads are one unit either side of the flame's reach of 30, on the same line from the
    // muzzle.
    game::ZombiesBehaviour& near = zombieAhead(29.f);
    game::ZombiesBehaviour& far = zombieAhead(31.f);
    const Vec3 muzzle = gun->object().position();
    // tagged as a barrel but without one: the flame passes it by
    auto& fake = box("Fake", "Barrel", engine::kDefaultLayer, muzzle + Vec3(0.f, 0.f, 5.f), Vec3(0.5f))
                     .addComponent<MessageLog>();
    step();

    gun->fireButtonDown();
    EXPECT_TRUE(effect->flameObj->activeSelf());
    EXPECT_TRUE(near.canWalk) << "the ray starts a frame after the press";
    step();
    EXPECT_FALSE(near.canWalk);
    EXPECT_TRUE(near.fire->activeSelf());
    EXPECT_TRUE(far.canWalk);
    EXPECT_EQ(fake.bulletHits, 0);
    // Holding the flame longer must not stretch its reach.
    steps(10);
    EXPECT_TRUE(far.canWalk);

    gun->fireButtonUp();
    // Releasing the button ends the damage routine at once, while the flame object stays until its
    // particles are gone.
    EXPECT_FALSE(gun->isRoutineRunning("_FireEveryBody"));
    EXPECT_TRUE(loader->refilling());
    steps(framesFor(1.1));
    EXPECT_FALSE(effect->flameObj->activeSelf()) << "the flame dies out, then its object goes";
}

TEST_F(ShootterTest, TheFlameSetsOffABarrelOnItsLine) {
    // The barrel sample has to be in the pool before the gun is built and loads on its first
    // frame, hence the callback.
    build([this] {
        engine::Object& made = world.createObject("Made");
        content::addBarrelSamples(world, made, 1, 0);
        content::addPoolSample(refs, *made.child(0));
    });
    engine::Object* barrel = refs.pool->getObj("_barrel");
    ASSERT_NE(barrel, nullptr);
    barrel->setParent(nullptr);
    // the drum's middle on the gun's line
    barrel->setPosition(gun->object().position() + Vec3(0.f, -0.6f, 20.f));
    barrel->setActive(true);
    auto* drum = barrel->getComponent<game::Barrel>();
    ASSERT_NE(drum, nullptr);
    step();
    gun->fireButtonDown();
    steps(2);
    EXPECT_FALSE(drum->colliderB->enabled()) << "it went off";
}

TEST_F(ShootterTest, ASpentGaugeDoesNotLightTheFlame) {
    build();
    game::ZombiesBehaviour& zombie = zombieAhead(10.f);
    step();
    gun->GameOver();
    // The mask covers the gauge, so 1 means spent and refilling brings the value down.
    ASSERT_FLOAT_EQ(loader->fireMask->fillAmount, 1.f);

    gun->fireButtonDown();
    // A lit flame would have burnt the zombie by now, as its ray starts one frame after the press.
    steps(3);
    EXPECT_FALSE(gun->isRoutineRunning("_FireEveryBody"));
    EXPECT_FALSE(effect->flameObj->activeSelf());
    EXPECT_TRUE(zombie.canWalk);
    EXPECT_TRUE(loader->refilling()) << "the press restarts the refill";
    EXPECT_LT(loader->fireMask->fillAmount, 1.f);
}

}  // namespace
}  // namespace weapons_test
