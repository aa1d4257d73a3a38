// Barrels and fuel barrels going off: reach, chains, marks, refuelling and re-arming.

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "explosives_fixture.h"
#include "game/weapons/barrel.h"
#include "game/weapons/fuel_barrel.h"

namespace game::explosives_test {
namespace {

// A barrel counts as armed when all four signs agree, so a false result says that at least one has
// changed, not which.
bool armed(const Barrel& b) {
    return b.colliderB->enabled() && b.mesh->enabled() && b.shadow->activeSelf() &&
           !b.particle->object().activeSelf();
}

// The zombies stand on opposite sides of the limit: less the body radius, 25.1 gives 24.8 and is
// hit, while 26.5 gives 26.2 and is spared.
TEST_F(ExplosivesTest, ABlastKillsZombiesWhoseBodyReachesWithin25Units) {
    Barrel& barrel = placeBarrel<Barrel>("_barrel", {0.f, 0.f, 0.f});
    // body capsule radius 0.3: its surface 24.8 units off, and a zombie wholly beyond 25 the other way
    ZombiesBehaviour& inside = zombie({0.f, 0.f, 25.1f});
    ZombiesBehaviour& outside = zombie({0.f, 0.f, -26.5f});
    step();
    const engine::Vec3 before = outside.object().position();

    EXPECT_TRUE(barrel.object().sendMessage("bulletHit"));
    // Checked before the next step: the kill happens inside the message call, while the throw
    // shows in the velocity a frame later.
    EXPECT_EQ(inside.currentHealth(), 0);
    EXPECT_TRUE(inside.diedOfHeadShot());
    EXPECT_EQ(outside.currentHealth(), 100);
    EXPECT_EQ(kills(), 1);
    EXPECT_EQ(count(messages, "Head Shots !!!"), 1);

    step();
    // thrown away from the barrel, and the far one left walking
    EXPECT_GT(inside.object().getComponent<engine::RigidBody>()->velocity().z, 1.f);
    EXPECT_TRUE(outside.canWalk);
    EXPECT_NEAR(outside.object().position().y, before.y, 1e-3f);
}

TEST_F(ExplosivesTest, ChainedBarrelsAllGoOffInTheSameCallOnceEach) {
    // two barrels, then three in a row where the first catches the third before the second's chain does
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        // Marks from the previous round are still out, so each round counts the difference.
        const std::size_t marksBefore = marksOut();
        std::vector<Barrel*> row;
        // The rows stand at x = 80 and x = 120, out of each other's reach. Within a row the
        // barrels are 10 apart, so the first reaches the third at 20.
        for (int i = 0; i < n; ++i)
            row.push_back(&placeBarrel<Barrel>("_barrel", {40.f * float(n), 0.f, 10.f * float(i)}));
        // Points the barrels at the test's own rig, where the shake routine can be observed.
        for (Barrel* b : row) b->camRotate = *rig;
        step();

        row.front()->bulletHit();
        for (Barrel* b : row) {
            EXPECT_FALSE(b->colliderB->enabled());
            EXPECT_TRUE(b->particle->isPlaying());
            EXPECT_TRUE(b->audioS->isPlaying());
        }
        // Each barrel lies in reach of the others' blasts, so a second explosion would leave an
        // extra mark.
        EXPECT_EQ(marksOut() - marksBefore, std::size_t(n));
        EXPECT_TRUE(rig->isRoutineRunning("CamShakeIe"));
        for (Barrel* b : row) b->object().setActive(false);
    }
}

TEST_F(ExplosivesTest, AScorchMarkFadesAndGoesBackToThePool) {
    struct Case {
        const char* id;
        double fadeStart;  // seconds
    };
    for (const Case c : {Case{"_barrel", 3.0}, Case{"_fuel", 12.5}}) {
        SCOPED_TRACE(c.id);
        place(c.id, {0.f, 0.f, 0.f}).sendMessage("bulletHit");
        // The pool's current item is expected to be the mark just laid; the id check below
        // confirms it before anything is measured.
        poolItem* mark = pool->objTemItem.get();
        ASSERT_NE(mark, nullptr);
        ASSERT_EQ(mark->id, "_burn");
        auto& sprite = *mark->object().getComponentInChildren<engine::SpriteRenderer>();
        EXPECT_FLOAT_EQ(sprite.color.a, 0.5f);
        EXPECT_NEAR(mark->object().position().y, 0.25f, 1e-4f);
        // The alpha falls from 0.5 to 0 over two seconds, so one second into the fade it stands at
        // 0.25.
        seconds(c.fadeStart + 1.0);
        EXPECT_NEAR(sprite.color.a, 0.25f, 0.03f);
        seconds(1.1);
        EXPECT_FLOAT_EQ(sprite.color.a, 0.f);
        // Brings the total to 14.9 s in both cases: 3 + 2.1 + 9.8 for the barrel and 12.5 + 2.1 +
        // 0.3 for the fuel barrel. The mark goes back at 15 s, between this check and the next.
        seconds(15.0 - c.fadeStart - 2.2);
        EXPECT_FALSE(mark->inPool);
        seconds(0.2);
        EXPECT_TRUE(mark->inPool);
        EXPECT_FALSE(mark->object().activeSelf());
    }
}

TEST_F(ExplosivesTest, AFuelBarrelCaughtInABlastRefuelsWithThirtySecondsAndSixtyBullets) {
    Barrel& barrel = placeBarrel<Barrel>("_barrel", {0.f, 0.f, 0.f});
    // About 8.5 units from the barrel, so the blast alone sets it off.
    FuelBarrel& fuel = placeBarrel<FuelBarrel>("_fuel", {3.f, 0.f, 8.f});
    EXPECT_EQ(fuel.timeAdded, 30);
    step();
    const int bullets = refs.shooter->bulletInGameCount;

    barrel.bulletHit();
    EXPECT_FALSE(fuel.colliderB->enabled());
    EXPECT_FALSE(fuel.auraParticle->activeSelf());
    EXPECT_FALSE(fuel.message->activeSelf());
    EXPECT_EQ(count(messages, "Time added +30 sec !!!"), 1);
    steps(65);  // fuel runs up one second a frame, bullets one a frame
    // The timer starts from 0 here with no run counting it down, so the full 30 remains.
    EXPECT_EQ(refs.timer->inGmaeTimer, 30);
    EXPECT_EQ(refs.shooter->bulletInGameCount, bullets + 60);
}

TEST_F(ExplosivesTest, ATrainingFuelBarrelGivesNothingButHidesItsMarker) {
    FuelBarrel& fuel = placeBarrel<FuelBarrel>("_fuel", {0.f, 0.f, 0.f});
    fuel.Training = true;
    const int bullets = refs.shooter->bulletInGameCount;

    fuel.bulletHit();
    // As long as a full refill takes, so one started by mistake would show in the counts.
    steps(65);
    EXPECT_FALSE(fuel.message->activeSelf());
    EXPECT_FALSE(fuel.colliderB->enabled());
    EXPECT_EQ(refs.timer->inGmaeTimer, 0);
    EXPECT_EQ(refs.shooter->bulletInGameCount, bullets);
    EXPECT_EQ(count(messages, "Time added +30 sec !!!"), 0);
}

TEST_F(ExplosivesTest, AnExplodedBarrelWaitsForResetBeforeItCanGoOffAgain) {
    Barrel& barrel = placeBarrel<Barrel>("_barrel", {0.f, 0.f, 0.f});
    // At 60 units it is beyond the barrel's blast, so each of the two goes off through its own
    // hit.
    FuelBarrel& fuel = placeBarrel<FuelBarrel>("_fuel", {60.f, 0.f, 0.f});
    ZombiesBehaviour& z = zombie({0.f, 0.f, 5.f});
    step();
    EXPECT_TRUE(armed(barrel));

    barrel.bulletHit();
    fuel.bulletHit();
    EXPECT_FALSE(armed(barrel));
    const std::size_t after = marksOut();
    // Time alone must not re-arm a spent barrel.
    seconds(2.0);
    // A spent barrel ignores a hit whether it comes as a direct call or as a message.
    barrel.bulletHit();
    barrel.object().sendMessage("bulletHit");
    fuel.bulletHit();
    EXPECT_EQ(marksOut(), after);
    EXPECT_EQ(count(messages, "Time added +30 sec !!!"), 1);

    barrel.object().sendMessage("_reset");
    fuel.object().sendMessage("_reset");
    EXPECT_TRUE(armed(barrel));
    EXPECT_TRUE(fuel.colliderB->enabled());
    EXPECT_TRUE(fuel.auraParticle->activeSelf());
    EXPECT_TRUE(fuel.message->activeSelf());  // a re-armed fuel barrel shows its marker again
    barrel.bulletHit();
    EXPECT_EQ(marksOut(), after + 1);
    EXPECT_EQ(kills(), 1);  // the corpse in reach is thrown again, not counted again
    (void)z;
}

}  // namespace
}  // namespace game::explosives_test
