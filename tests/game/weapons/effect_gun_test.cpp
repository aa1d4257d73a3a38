/*
 * Checks what a shot sets off: the slow-motion bullet camera on the first zombie hit, the plain
 * flight of the next hit, and the pooled holes left on blockers, bricks and road. EffectGunTest
 * fires during set-up, so its tests begin with the camera shot already playing and name later
 * moments in real time since that shot. BulletHoleTest fires at a fresh box each time and then
 * searches the world for the hole, so an old hole must be given back before the next shot.
 */
#include "game/weapons/effect_gun.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"
#include "game/camera/camera_follow.h"
#include "gun_test_support.h"

namespace weapons_test {
namespace {

using engine::Vec3;

class EffectGunTest : public GunWorld {
protected:
    void SetUp() override {
        build();
        zombie = &zombieAhead(10.f);
        step();
        // Taken before Shoot, while this bullet is still the loaded one, so that the camera's
        // target can be compared with it. The step before lets the new zombie enter the world
        // before it is shot at.
        bullet = gun->loadedBullet.get();
        gun->Shoot();
        shotAt = world.time().realTime();
    }
    /// Steps until `seconds` of real time have passed since the shot.
    void until(double seconds) {
        while (world.time().realTime() - shotAt < seconds - 1e-9) step();
    }
    engine::Object& rig() const { return gun->camController->object(); }
    engine::Object& bulletCam() const { return gun->camBullet->object(); }

    game::ZombiesBehaviour* zombie = nullptr;
    engine::Object* bullet = nullptr;
    // Real time, because game time runs at a twentieth of its speed during the shot.
    double shotAt = 0;
};

TEST_F(EffectGunTest, TheFirstHitShotSlowsTimeFollowsTheBulletAndFliesBack) {
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0.05f);
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime(), 0.002f);
    EXPECT_FLOAT_EQ(gun->bg->pitch, 0.25f);
    EXPECT_FLOAT_EQ(gun->carAudio->pitch, 0.25f);
    EXPECT_FALSE(gun->laser->enabled());
    EXPECT_FALSE(rig().activeSelf());
    EXPECT_TRUE(bulletCam().activeSelf());
    EXPECT_TRUE(gun->camBullet->follow);
    EXPECT_EQ(gun->camBullet->target.get(), bullet);

    until(2.95);
    EXPECT_TRUE(gun->effectInprogress);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0.05f);

    until(3.05);  // three seconds of real time: time runs again, the car waits for the camera
    EXPECT_FALSE(gun->effectInprogress);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1.f);
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(gun->bg->pitch, 1.f);
    EXPECT_TRUE(gun->laser->enabled());
    EXPECT_FALSE(gun->camBullet->follow);
    // The car is held at 0 after time is back to normal and gets its 1 only when the camera has
    // flown back, about a second later.
    EXPECT_FLOAT_EQ(car->internalHandler, 0.f);
    EXPECT_TRUE(bulletCam().activeSelf());

    until(4.05);
    EXPECT_FALSE(bulletCam().activeSelf());
    EXPECT_TRUE(rig().activeSelf());
    EXPECT_FLOAT_EQ(car->internalHandler, 1.f);
    const Vec3 view = gun->camController->currentActive->position();
    EXPECT_NEAR(glm::distance(bulletCam().position(), view), 0.f, 1e-3f) << "it landed on the player's view";

    // the cool-down: 50 to 79 s of real time after the end
    until(4.05 + 49.9);
    // The shot ends about 4 s in, so the reset can come at 54 s at the earliest and 83 s at the
    // latest. The checks at 53.95 and 83.15 s lie just outside that window.
    EXPECT_TRUE(gun->firstHit);
    until(4.05 + 79.1);
    EXPECT_FALSE(gun->firstHit);
}

TEST_F(EffectGunTest, AShotEndingAfterTheRunShowsThePlayersViewAgainButLeavesTheCarStopped) {
    until(1.0);
    car->dead = true;  // crashed meanwhile
    until(4.1);
    EXPECT_FALSE(bulletCam().activeSelf());
    EXPECT_TRUE(rig().activeSelf()) << "no camera would be left to draw the start screen";
    EXPECT_FLOAT_EQ(car->internalHandler, 0.f);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1.f);
}

TEST_F(EffectGunTest, EachShotsCoolDownCountsFromItsOwnEndAndANewRunClearsTheFlag) {
    until(4.1);  // the shot is over: its reset is pending
    ASSERT_TRUE(gun->firstHit);
    // a second reset asked for 40 s later replaces the first: no clearing 50 to 79 s after the shot
    until(44.1);
    // The first reset was due 54 to 83 s after the shot, this one 94 to 123 s after it. The check
    // at 84.1 s therefore finds the flag cleared only if the first reset survived, and by 124.1 s
    // the second must have run.
    gun->effect->firstHitReset();
    until(4.1 + 80.0);
    EXPECT_TRUE(gun->firstHit) << "the earlier reset was still pending";
    until(44.1 + 80.0);
    EXPECT_FALSE(gun->firstHit);

    gun->firstHit = true;  // the last run's first hit
    gun->effect->firstHitReset();
    gun->_startThings();  // a new run: its first hit plays the shot, and no reset is left over
    EXPECT_FALSE(gun->firstHit);
    EXPECT_FALSE(gun->effect->isRoutineRunning("firstHitResetIe"));
}

TEST_F(EffectGunTest, TheNextZombieHitFliesStraightWithoutAnotherShot) {
    until(4.1);
    ASSERT_TRUE(gun->firstHit);
    zombie->object().setActive(false);  // the dead one out of the line of fire
    game::ZombiesBehaviour& other = zombieAhead(12.f);
    step();
    // Read before firing, as the bullet about to fly is the one whose body is checked below.
    engine::Object* next = gun->loadedBullet.get();
    gun->Shoot();
    EXPECT_FALSE(gun->effectInprogress);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1.f);
    EXPECT_FALSE(next->getComponent<engine::RigidBody>()->isKinematic()) << "a straight flight";
    steps(framesFor(0.2));
    // The zombie has stopped walking, which shows that the straight flight reached it without the
    // camera shot.
    EXPECT_FALSE(other.canWalk);
}

class BulletHoleTest : public GunWorld {
protected:
    void SetUp() override {
        build();
        sink = engine::log::addSink(
            [this](engine::log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    // The sink captures this fixture, so it must be removed before the fixture is destroyed, or
    // later log lines would write into a dead object.
    void TearDown() override { engine::log::removeSink(sink); }

    /// The hole in use, or nullptr.
    game::poolItem* holeInUse() const {
        // Sample items, which sit under "Samples", are passed over, as are items without a parent.
        // The first match is returned, so the result is clear only while a single hole is out.
        for (engine::Component* c : world.allComponents())
            if (auto* item = dynamic_cast<game::poolItem*>(c); item && item->id.rfind("_effect", 0) == 0 &&
                                                               !item->inPool && item->object().parent() &&
                                                               item->object().parent()->name() != "Samples")
                return item;
        return nullptr;
    }
    game::poolItem* shootAt(const char* tag) {
        // The box is 2 units wide and centred 8 ahead of the gun, so its front face is 7 away.
        // Each call replaces target and log; the previous box must be hidden by then or it may
        // stop the shot.
        target = &box("Target", tag, engine::kDefaultLayer, gun->object().position() + Vec3(0.f, 0.f, 8.f),
                      Vec3(2.f));
        log = &target->addComponent<MessageLog>();
        step();
        gun->Shoot();
        return holeInUse();
    }

    int sink = 0;
    std::vector<std::string> lines;
    engine::Object* target = nullptr;
    MessageLog* log = nullptr;
};

TEST_F(BulletHoleTest, HolesByWhatTheShotStruck) {
    struct Case {
        const char* tag;
        float pitch;
        bool rides;
    };
    for (const Case& c : {Case{"Blocker", 0.f, true}, Case{"Bricks", 0.f, true}, Case{"Road", 90.f, false}}) {
        game::poolItem* hole = shootAt(c.tag);
        ASSERT_NE(hole, nullptr) << c.tag;
        EXPECT_NEAR(hole->object().position().z, target->position().z - 1.f, 1e-3f) << c.tag;
        EXPECT_NEAR(hole->object().eulerAngles().x, c.pitch, 1e-3f) << c.tag;
        EXPECT_EQ(hole->object().parent() == target, c.rides) << c.tag;
        target->setPosition(target->position() + Vec3(0.f, 0.f, 5.f));
        // The distance from the hole to the box's front face after the box moved 5 units: about 0
        // for a hole that rides along, about 5 for one left behind.
        const float left = std::abs(hole->object().position().z - (target->position().z - 1.f));
        EXPECT_EQ(left < 1e-3f, c.rides) << c.tag << ": a hole rides on blockers and bricks";
        hole->resetSelf();
        target->setActive(false);
    }
}

TEST_F(BulletHoleTest, ABlockerHitTakesAHoleAndTheShot) {
    game::poolItem* hole = shootAt("Blocker");
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Getting in here"), 1);
    ASSERT_EQ(log->bulletHits, 1);
    // The message argument is a variant, so get_if gives null if something other than an object
    // reference was sent.
    const auto* struck = std::get_if<engine::ObjectRef>(&log->last);
    ASSERT_NE(struck, nullptr);
    EXPECT_EQ(struck->get(), target);

    auto* decal = hole->object().getComponentInChildren<engine::SpriteRenderer>();
    ASSERT_NE(decal, nullptr);
    EXPECT_FLOAT_EQ(decal->color.a, 1.f);
    // The checks fall at 9.3, 9.9 and 10.1 s after the shot: partly faded, fully faded but still
    // out, and back in the pool.
    steps(framesFor(9.3));
    EXPECT_LT(decal->color.a, 1.f);
    EXPECT_GT(decal->color.a, 0.f);
    steps(framesFor(0.6));
    EXPECT_FLOAT_EQ(decal->color.a, 0.f);
    EXPECT_FALSE(hole->inPool);
    steps(framesFor(0.2));
    EXPECT_TRUE(hole->inPool) << "given back at 10 s";
}

TEST_F(BulletHoleTest, AHoleGoesBackWhenWhatItRidesOnIsHidden) {
    // hidden for a while, and hidden and shown again in one frame (a wall rebuilt, a blocker re-placed)
    for (bool showAgain : {false, true}) {
        game::poolItem* hole = shootAt("Bricks");
        ASSERT_NE(hole, nullptr);
        target->setActive(false);
        // Hidden and shown within one frame, the target is active again by the next step, so a
        // hole that looked only at its state then would miss the change.
        if (showAgain) target->setActive(true);
        step();
        EXPECT_TRUE(hole->inPool) << showAgain;
        EXPECT_NE(hole->object().parent(), target) << showAgain;
    }
}

TEST_F(BulletHoleTest, AHoleGivenBackEarlyStaysFullyShownForItsWholeTimeInItsNextPlace) {
    // every hole of the pool given back early, so that the next shot reuses one of them
    std::vector<game::poolItem*> early;
    // 40 is only an upper limit; the loop also ends when a shot yields no hole. Hiding the box
    // gives the hole back and clears the line of fire.
    for (int i = 0; i < 40; ++i) {
        game::poolItem* hole = shootAt("Bricks");
        if (!hole) break;
        early.push_back(hole);
        target->setActive(false);
        step();
        ASSERT_TRUE(hole->inPool);
    }
    ASSERT_FALSE(early.empty());
    steps(framesFor(5.0));
    game::poolItem* again = shootAt("Road");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(std::find(early.begin(), early.end(), again), early.end()) << "a hole given back early";
    auto* decal = again->object().getComponentInChildren<engine::SpriteRenderer>();
    ASSERT_NE(decal, nullptr);
    // the old fade would have begun 9 s after the first placing, 4 s into this one
    steps(framesFor(8.9));
    // At 8.9 s the hole must still be opaque and at 9.9 s gone, the same timing as for a hole used
    // for the first time.
    EXPECT_FLOAT_EQ(decal->color.a, 1.f);
    steps(framesFor(1.0));
    EXPECT_FLOAT_EQ(decal->color.a, 0.f);
}

}  // namespace
}  // namespace weapons_test
