// Routines in steady play touch no heap: neither while they wait nor when they start and end.
// Its own executable, as it replaces the global operator new.

#include <gtest/gtest.h>

#include "engine/core/frame_pool.h"
#include "engine/core/scheduler.h"
#include "tests/engine/core/counting_new.h"

namespace engine {
namespace {

Routine waiter(int* ticks, float seconds) {
    for (;;) {
        co_await wait(seconds);
        ++*ticks;
        co_await waitReal(seconds);
        co_await nextFrame();
    }
}

Routine shortLived(int* done, int frames) {
    char scratch[200];  // a bigger frame than the waiters'
    scratch[0] = static_cast<char>(frames);
    for (int i = 0; i < frames; ++i) co_await nextFrame();
    *done += scratch[0] > 0;
}

class RoutineAllocTest : public ::testing::Test {
protected:
    void frame() {
        ++clock.frame;
        clock.scaledTime += 1.0 / 60;
        clock.realTime += 1.0 / 60;
        scheduler.resumeDue(clock);
    }
    RoutineOwner owners[64];
    Scheduler scheduler;
    SchedulerClock clock;
};

TEST_F(RoutineAllocTest, WaitingAndStartingAllocateNothingInSteadyPlay) {
    test::takeAllocations();
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(test::takeAllocations(), 1u) << "the counting operator new is not in use";
    int ticks = 0, done = 0;
    for (int i = 0; i < 500; ++i)
        scheduler.start(waiter(&ticks, 0.05f * (i % 7)), owners[i % 64], "wait", clock);
    // warm-up: the pool and the scheduler's table reach their working size
    for (int f = 0; f < 120; ++f) {
        for (int k = 0; k < 20; ++k) scheduler.start(shortLived(&done, 1 + k % 5), owners[k], "short", clock);
        frame();
    }
    const std::size_t blocks = frame_pool::blocksInUse();
    test::takeAllocations();

    for (int f = 0; f < 600; ++f) {
        for (int k = 0; k < 20; ++k) scheduler.start(shortLived(&done, 1 + k % 5), owners[k], "short", clock);
        if (f % 50 == 0) {
            scheduler.stopAll(owners[f % 64]);
            scheduler.stopByName(owners[(f + 1) % 64], "short");
        }
        frame();
    }
    EXPECT_EQ(test::takeAllocations(), 0u);

    EXPECT_GT(ticks, 1000);
    EXPECT_GT(done, 10000);
    EXPECT_LE(frame_pool::blocksInUse(), blocks);
    for (auto& o : owners) scheduler.stopAll(o);
    EXPECT_EQ(scheduler.liveCount(), 0u);
}

TEST_F(RoutineAllocTest, PooledFramesAreReusedNotLeaked) {
    const std::size_t before = frame_pool::blocksInUse();
    int done = 0;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 1000; ++i) scheduler.start(shortLived(&done, 2), owners[i % 64], "short", clock);
        EXPECT_EQ(frame_pool::blocksInUse(), before + 1000);
        frame();
        frame();
        EXPECT_EQ(frame_pool::blocksInUse(), before);
    }
    test::takeAllocations();
    for (int i = 0; i < 1000; ++i) scheduler.start(shortLived(&done, 1), owners[i % 64], "short", clock);
    frame();
    EXPECT_EQ(test::takeAllocations(), 0u);  // a burst no bigger than before reuses what is there
    EXPECT_EQ(done, 4000);
}

}  // namespace
}  // namespace engine
