// Hit zones count head shots when the shot is fired and hand the hit to the zombie when the bullet gets
// there, in real time; the miss trigger notices the car passing an untouched zombie.

#include "game/zombies/shot_recevied.h"

#include <gtest/gtest.h>

#include "tests/game/zombies/zombie_fixture.h"

namespace game::test {
namespace {

const engine::Vec3 kHitPos{0.f, 1.7f, 0.f};

TEST_F(ZombieTest, AHeadShotCountsAtOnceAndKillsAfterItsFlightInRealTime) {
    for (float timeScale : {1.f, 0.05f}) {
        world.time().setTimeScale(timeScale);
        ZombiesBehaviour& z = spawn();
        const int heads = points->headshots;
        zone(z, "HitHead").bulletRecevied(kHitPos, 0.5f);
        EXPECT_EQ(points->headshots, heads + 1) << timeScale;
        steps(24);  // 0.48 s of real time
        EXPECT_TRUE(z.canWalk) << timeScale;
        steps(2);
        EXPECT_FALSE(z.canWalk) << timeScale;
        EXPECT_TRUE(z.diedOfHeadShot());
    }
}

TEST_F(ZombieTest, AShotWithNoFlightTimeStillLandsAfterTheCall) {
    ZombiesBehaviour& z = spawn();
    zone(z, "HitTorso").bulletRecevied(kHitPos, 0.f);
    EXPECT_TRUE(z.canWalk);
    step();
    EXPECT_FALSE(z.canWalk);
}

TEST_F(ZombieTest, OnlyAHeadShotAtALivingZombieCountsAHeadShot) {
    ZombiesBehaviour& z = spawn();
    zone(z, "HitTorso").bulletRecevied(kHitPos, 0.1f);
    zone(z, "HitLegs").bulletRecevied(kHitPos, 0.1f);
    EXPECT_EQ(points->headshots, 0);
    seconds(0.2);
    ASSERT_FALSE(z.canWalk);
    zone(z, "HitHead").bulletRecevied(kHitPos, 0.1f);
    seconds(0.2);
    EXPECT_EQ(points->headshots, 0);
    EXPECT_FALSE(z.diedOfHeadShot());
    EXPECT_EQ(kills(), 1);
}

TEST_F(ZombieTest, TwoHeadShotsInFlightBothCountAndLandInTheirOrder) {
    ZombiesBehaviour& z = spawn();
    zone(z, "HitLegs").bulletRecevied(kHitPos, 0.3f);
    zone(z, "HitHead").bulletRecevied(kHitPos, 0.1f);
    zone(z, "HitHead").bulletRecevied(kHitPos, 0.2f);
    EXPECT_EQ(points->headshots, 2);
    seconds(0.5);
    EXPECT_TRUE(z.diedOfHeadShot());
    EXPECT_EQ(z.currentHealth(), 0);  // the leg shot landed last, on a corpse
    EXPECT_EQ(messages, std::vector<std::string>{"Head Shots !!!"});
}

TEST_F(ZombieTest, TheCarPassingAnUntouchedZombieSetsItsMissOnly) {
    ZombiesBehaviour& missed = spawn({-7.f, 0.f, 30.f});
    ZombiesBehaviour& hit = spawn({-7.f, 0.f, 60.f});
    hit.ZombieHit(kHitPos, ShotRecevied::PartRepresents::Leg);
    steps(2);
    car->setPosition({6.f, 0.f, 0.f});
    drive(30.f, 150);
    EXPECT_GT(car->position().z, 80.f);
    EXPECT_TRUE(child(missed, "MissedChecker").getComponent<MissedChecker>()->missed);
    EXPECT_FALSE(child(hit, "MissedChecker").getComponent<MissedChecker>()->missed);
    EXPECT_TRUE(missed.canWalk);
    EXPECT_EQ(kills(), 1);
}

}  // namespace
}  // namespace game::test
