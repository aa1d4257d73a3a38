// A chain of blasts from pooled barrels in play touches no heap, the first time those barrels go off
// included: the blast lists, the explosion effects, the booms and the scorch marks all have their room
// from load. Its own executable, as it replaces the global operator new.

#include <gtest/gtest.h>

#include "explosives_fixture.h"
#include "game/weapons/barrel.h"
#include "tests/engine/core/counting_new.h"

namespace game::explosives_test {
namespace {

TEST_F(ExplosivesTest, AChainOfFreshBarrelsGoesOffWithoutAllocating) {
    // the first blast of the run: whatever is made once a process
    Barrel& first = placeBarrel<Barrel>("_barrel", {0.f, 0.f, 0.f});
    step();
    first.bulletHit();
    seconds(1.0);
    pool->returnObj(first.object().getComponent<poolItem>());
    step();

    engine::test::takeAllocations();
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(engine::test::takeAllocations(), 1u) << "the counting operator new is not in use";

    Barrel& a = placeBarrel<Barrel>("_barrel", {60.f, 0.f, 0.f});
    Barrel& b = placeBarrel<Barrel>("_barrel", {60.f, 0.f, 10.f});
    ASSERT_NE(&a, &first);
    ASSERT_NE(&b, &first);
    a.camRotate = *rig;
    step();
    a.bulletHit();
    seconds(2.0);
    EXPECT_EQ(engine::test::takeAllocations(), 0u);
    EXPECT_FALSE(b.colliderB->enabled()) << "the second barrel went off in the first one's blast";
    EXPECT_EQ(marksOut(), 3u);
}

}  // namespace
}  // namespace game::explosives_test
