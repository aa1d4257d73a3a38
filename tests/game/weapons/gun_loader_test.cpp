/*
 * Checks the flame gauge and the loading of the gun. The gauge's fillAmount runs from 0 when full
 * to 1 when spent, rising 0.06 a second while the flame burns and falling 0.03 a second while it
 * refills. The tests build the gun, press or release fire, step frames and read the gauge back.
 * The rest cover the bullet and rocket parked on the gun, which later run starts must keep, and a
 * pool that has no bullet to give.
 */
#include "game/weapons/gun_loader.h"

#include "engine/core/time.h"
#include "gun_test_support.h"

namespace weapons_test {
namespace {

class GunLoaderTest : public GunWorld {
protected:
    /// Seconds of real time the flame burns, held from `fill`, before the gauge puts it out.
    double burnTime(float fill) {
        loader->fireMask->fillAmount = fill;
        gun->fireButtonDown();
        const double start = world.time().realTime();
        // The limit of 60 s ends the loop even if the flame is not put out.
        for (int frame = 0; frame < framesFor(60.0) && gun->isRoutineRunning("_FireEveryBody"); ++frame)
            step();
        return world.time().realTime() - start;
    }
};

TEST_F(GunLoaderTest, TheGaugeLastsItsShareOfSixteenPointSevenSeconds) {
    build();
    struct Case {
        float fill;
        double seconds;
    };
    // Half a gauge leaves 0.5 to burn, which at 0.06 a second is about 8.3 s.
    for (const Case& c : {Case{0.f, 1.0 / 0.06}, Case{0.5f, 0.5 / 0.06}}) {
        EXPECT_NEAR(burnTime(c.fill), c.seconds, 2 * kDt) << c.fill;
        EXPECT_FLOAT_EQ(loader->fireMask->fillAmount, 1.f);
        EXPECT_FALSE(effect->flameObj->activeSelf() && effect->FireFlame[0]->isEmitting());
        ASSERT_TRUE(loader->refilling()) << "the refill starts at once";
        // The button is still held here, so the refill does not wait for its release.
        steps(framesFor(1.0));
        EXPECT_NEAR(loader->fireMask->fillAmount, 1.f - 0.03f, 2e-3f);
        gun->fireButtonUp();
    }
}

TEST_F(GunLoaderTest, InSlowMotionTheGaugeRunsTwentyTimesSlower) {
    build();
    world.time().setTimeScale(0.05f);
    loader->fireMask->fillAmount = 0.f;
    gun->fireButtonDown();
    steps(framesFor(5.0));
    // Five real seconds are 0.25 s of game time, which burns 0.015 of the gauge.
    EXPECT_NEAR(loader->fireMask->fillAmount, 5.0 * 0.05 * 0.06, 1e-3);
    gun->fireButtonUp();
    steps(framesFor(5.0));
    // The same time refilling gives back 0.0075, half of what was burnt.
    EXPECT_NEAR(loader->fireMask->fillAmount, 5.0 * 0.05 * (0.06 - 0.03), 1e-3);
}

TEST_F(GunLoaderTest, EveryRunStartsWithAFullGauge) {
    build();
    EXPECT_FLOAT_EQ(loader->fireMask->fillAmount, 0.f);
    gun->GameOver();
    ASSERT_FLOAT_EQ(loader->fireMask->fillAmount, 1.f);
    gun->_startThings();
    EXPECT_FLOAT_EQ(loader->fireMask->fillAmount, 0.f);
    EXPECT_FALSE(loader->refilling());
    EXPECT_FALSE(loader->draining());
}

TEST_F(GunLoaderTest, LoadingAgainKeepsWhatIsParked) {
    build();
    engine::Object* bullet = gun->loadedBullet.get();
    engine::Object* rocket = gun->loadedBajuka.get();
    ASSERT_TRUE(bullet && rocket);
    EXPECT_EQ(bullet->parent(), &gun->object());
    EXPECT_EQ(bullet->localPosition(), engine::Vec3(0.f));
    EXPECT_FALSE(bullet->activeSelf());
    // Free copies are counted as well, since a reload that took new ones would drain the pool even
    // if the pointers stayed the same.
    const int bullets = freeCopies("_b"), rockets = freeCopies("_bjk");

    // every run start loads the gun again
    for (int run = 0; run < 3; ++run) gun->_startThings();
    loader->LoadBullet();
    EXPECT_EQ(gun->loadedBullet.get(), bullet);
    EXPECT_EQ(gun->loadedBajuka.get(), rocket);
    EXPECT_EQ(freeCopies("_b"), bullets);
    EXPECT_EQ(freeCopies("_bjk"), rockets);
    EXPECT_EQ(gun->object().childCount(), 4u) << "flash, flame, one bullet, one rocket";
}

TEST_F(GunLoaderTest, AnEmptyPoolLeavesTheGunEmptyAndAPressTriesAgain) {
    build();
    gun->loadedBullet = nullptr;
    // The samples and the free "_b" copies must both go, or the pool could still supply a bullet.
    refs.pool->itemList.clear();  // no "_b" sample to copy from
    for (auto& item : refs.pool->poolList)
        if (item && item->id == "_b") item = nullptr;
    const int bullets = gun->bulletInGameCount;
    gun->Shoot();
    EXPECT_FALSE(gun->loadedBullet);
    EXPECT_EQ(gun->bulletInGameCount, bullets) << "a press with nothing loaded only loads";
}

}  // namespace
}  // namespace weapons_test
