/*
 * Checks a bullet's two kinds of flight: a straight push that ends by time or by a road contact,
 * and a timed move to a target point followed by a rest. The set-up takes a "_b" item from the
 * pool, places it and activates it before ShootSelf is called. A finished flight puts its item
 * back, so tests that fly again must fetch one and look up its Bullet anew. Straight flights are
 * timed in game time, the aimed one in real time.
 */
#include "game/weapons/bullet.h"

#include "engine/core/time.h"
#include "gun_test_support.h"

namespace weapons_test {
namespace {

using engine::Vec3;

class BulletTest : public GunWorld {
protected:
    void SetUp() override {
        build();
        // Far below the flight path, so the road contact happens only when a test calls
        // onTriggerEnter itself.
        road = &box("Road", "Road", engine::kDefaultLayer, Vec3(0.f, -50.f, 0.f), Vec3(1.f));
        item = refs.pool->getObjPool("_b");
        ASSERT_NE(item, nullptr);
        flight = item->object().getComponent<game::Bullet>();
        item->object().setPosition(Vec3(0.f, 5.f, 0.f));
        item->object().setActive(true);
    }
    double sinceStart() const { return world.time().time() - start; }

    engine::Object* road = nullptr;
    game::poolItem* item = nullptr;
    game::Bullet* flight = nullptr;
    double start = 0;
};

TEST_F(BulletTest, AStraightFlightEndsByItsOwnTimeOrARoadContactsWhicheverIsFirst) {
    struct Case {
        float travel, contact;
        double ends;
    };
    // A road contact ends the flight 0.33 s later, unless its own time runs out first. Contact at
    // 0.1 would give 0.43, so 0.33 wins; contact at 0.2 gives 0.53, before 0.9.
    for (const Case& c : {Case{0.33f, 0.1f, 0.33}, Case{0.9f, 0.2f, 0.53}}) {
        if (item->inPool) item = refs.pool->getObjPool("_b");
        item->object().setActive(true);
        flight = item->object().getComponent<game::Bullet>();
        start = world.time().time();
        flight->ShootSelf(600.f, c.travel);
        EXPECT_FALSE(flight->rgbd->isKinematic());
        while (sinceStart() < c.contact - 1e-6) step();
        flight->onTriggerEnter(*road->getComponent<engine::Collider>());
        while (!item->inPool && sinceStart() < 2.0) step();
        EXPECT_NEAR(sinceStart(), c.ends, 1.5 * kDt) << c.travel;
        EXPECT_TRUE(flight->rgbd->isKinematic());
        EXPECT_FALSE(item->object().activeSelf());
    }
}

// The speed factor gives units a second / 60: the flight as it was tuned at 60 frames a second.
TEST_F(BulletTest, AStraightFlightHasOneSpeedAtEveryFrameRate) {
    for (double hz : {30.0, 60.0, 90.0, 120.0, 144.0}) {
        SCOPED_TRACE(hz);
        frameTime = 1.0 / hz;
        if (item->inPool) item = refs.pool->getObjPool("_b");
        ASSERT_NE(item, nullptr);
        item->object().setPosition(Vec3(0.f, 5.f, 0.f));
        item->object().setActive(true);
        flight = item->object().getComponent<game::Bullet>();
        flight->ShootSelf(9000.f, 1.f);  // the game's factor: 150 units a second
        step();
        const float from = item->object().position().z;
        start = world.time().time();
        while (sinceStart() < 0.5 - 1e-9) step();
        // Measured after a first step and against the time really stepped, so neither the launch
        // frame nor rounding to whole frames counts as a speed error.
        EXPECT_NEAR(item->object().position().z - from, 150.f * float(sinceStart()), 0.5f);
        EXPECT_NEAR(flight->rgbd->velocity().z, 150.f, 1e-3f);
        world.time().setTimeScale(0.05f);
        step();
        EXPECT_NEAR(flight->rgbd->velocity().z, 150.f, 1e-3f) << "slow motion does not slow the push";
        world.time().setTimeScale(1.f);
        flight->ResetThings();
    }
}

TEST_F(BulletTest, AnAimedFlightArrivesInRealTimeAndRestsInGameTime) {
    world.time().setTimeScale(0.05f);
    const Vec3 target(0.f, 5.f, 12.f);
    flight->ShootSelf(target, 0.5f);
    steps(framesFor(0.25));
    // Half of the 0.5 s has passed in real time, so the bullet is half-way to z = 12. In game time
    // only 0.0125 s would have gone by.
    EXPECT_NEAR(item->object().position().z, 6.f, 0.5f);
    steps(framesFor(0.3));
    EXPECT_NEAR(glm::distance(item->object().position(), target), 0.f, 1e-4f);
    EXPECT_FALSE(flight->mesh->activeSelf());
    EXPECT_TRUE(flight->rgbd->isKinematic());

    steps(framesFor(3.0));  // the rest of 1 s of game time lasts 20 s of real time here
    // At a scale of 0.05, 3 s of real time are just 0.15 s of the rest.
    EXPECT_FALSE(item->inPool);
    world.time().setTimeScale(1.f);
    steps(framesFor(1.0));
    EXPECT_TRUE(item->inPool);
    EXPECT_TRUE(flight->mesh->activeSelf()) << "shown again for its next flight";
}

}  // namespace
}  // namespace weapons_test
