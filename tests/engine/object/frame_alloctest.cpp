// A steady frame touches no heap: components stepping, routines waiting, short routines starting and
// ending. Its own executable, as it replaces the global operator new.

#include <gtest/gtest.h>

#include "engine/object/world.h"
#include "tests/engine/core/counting_new.h"

namespace engine {
namespace {

class Walker : public ComponentOf<Walker> {
public:
    void update() override {
        object().setLocalPosition(object().localPosition() + Vec3(0, 0, time().deltaTime()));
        // Starts a short routine in every tenth frame. Each blink ends two frames later, so
        // routines keep being created and released while allocations are counted.
        if (++frames % 10 == 0) startRoutine("blink", blink());
    }
    void fixedUpdate() override { speed += 0.01f; }
    Routine patrol() {
        for (;;) {
            co_await wait(0.5f);
            ++turns;
            co_await waitReal(0.25f);
            co_await nextFrame();
        }
    }
    Routine blink() {
        co_await nextFrame();
        co_await nextFrame();
        ++blinks;
    }
    int frames = 0, turns = 0, blinks = 0;
    float speed = 0;
};

TEST(FrameAllocTest, SteadyFramesAllocateNothing) {
    World world;
    std::vector<Walker*> walkers;
    for (int i = 0; i < 200; ++i) {
        Object& o = world.createObject("Walker");
        Walker& w = o.addComponent<Walker>();
        w.startRoutine("patrol", w.patrol());
        walkers.push_back(&w);
    }
    // Two seconds cover more than one patrol round and twelve blink starts, so storage that grows
    // on first use has grown before counting begins.
    for (int f = 0; f < 120; ++f) world.step(1.0 / 60);  // warm-up
    test::takeAllocations();
    // The volatile pointer keeps the compiler from removing the new and delete pair, which would
    // make the count 0.
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(test::takeAllocations(), 1u) << "the counting operator new is not in use";

    for (int f = 0; f < 600; ++f) world.step(1.0 / 60);
    EXPECT_EQ(test::takeAllocations(), 0u);
    // Guards against a hollow pass: zero allocations prove nothing if the routines and hooks did
    // not run.
    EXPECT_GT(walkers[0]->turns, 5);
    EXPECT_GT(walkers[0]->blinks, 50);
    EXPECT_GT(walkers[0]->speed, 1.f);
}

}  // namespace
}  // namespace engine
