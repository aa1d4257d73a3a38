// The end-of-run count-up touches no heap, however long the figures it counts grow. Its own executable,
// as it replaces the global operator new.

#include <gtest/gtest.h>

#include "engine/object/world.h"
#include "engine/ui/widgets.h"
#include "game/score/points_counter.h"
#include "tests/engine/core/counting_new.h"

namespace game {
namespace {

TEST(CountUpAllocTest, ACountUpToThreeDigitFiguresAllocatesNothing) {
    engine::World world;
    engine::Object& o = world.createObject("Points");
    o.setActive(false);
    auto& points = o.addComponent<PointsCounter>();
    const auto label = [&](const char* name) {
        return engine::Ref<engine::TextLabel>(world.createObject(name).addComponent<engine::TextLabel>());
    };
    points.textTimeFinal = label("Time");
    points.textZombieFinal = label("Zombie");
    points.textHeadFinal = label("Heads");
    points.textRatioFinal = label("Ratio");
    o.setActive(true);
    const auto run = [&](int seconds, int kills, int heads) {
        points.clearRunCounts();
        points.playTime = seconds;
        for (int i = 0; i < kills; ++i) points.incrimentZombie();
        for (int i = 0; i < heads; ++i) points.IncrimentHeadShot();
        points.showdata();
        for (int f = 0; f <= std::max(seconds, kills) + 1; ++f) world.step(1.0 / 60);
    };
    run(3, 2, 1);  // the routine's first frame block is made once a process

    engine::test::takeAllocations();
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(engine::test::takeAllocations(), 1u) << "the counting operator new is not in use";
    run(1234, 321, 123);
    EXPECT_EQ(engine::test::takeAllocations(), 0u);
    EXPECT_EQ(points.textTimeFinal->text(), "Time played: 1234");
    EXPECT_EQ(points.textHeadFinal->text(), "Head Shots: 123");
    EXPECT_EQ(points.textRatioFinal->text(), "Avg.(per zommbie kill time): 3.84sec");
}

}  // namespace
}  // namespace game
