/*
 * Drives worlds with chosen frame times and checks how the clock turns them into update deltas and
 * physics steps. Clockwatch records what a component reads from the clock inside each hook, while
 * StepLengths records the steps as a system receives them. A frame's time is first limited to 1/3
 * s, then scaled, then spent in fixed steps, with the remainder carried to the next frame. Systems
 * must be removed before they go out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/object/world.h"
#include "tests/engine/object/object_test_support.h"

namespace engine {
namespace {

/// Counts physics steps and notes what the clock says inside them and in update.
class Clockwatch : public ComponentOf<Clockwatch> {
public:
    void fixedUpdate() override {
        ++steps;
        stepDeltas.push_back(time().deltaTime());
        // Called after the count and the delta are recorded, so a callback sees this step as
        // number steps and its changes can't alter what was noted for it.
        if (onStep) onStep(*this);
    }
    void update() override {
        delta = time().deltaTime();
        unscaled = time().unscaledDeltaTime();
        if (onUpdate) onUpdate(*this);
    }
    int steps = 0;
    std::vector<float> stepDeltas;
    // Negative until the first update, a value no frame here can produce.
    float delta = -1, unscaled = -1;
    void (*onStep)(Clockwatch&) = nullptr;
    void (*onUpdate)(Clockwatch&) = nullptr;
};

// Sees each physics step of the world, including those before a component has started, which is
// why the step counts are taken from here and not from Clockwatch.
class StepLengths : public System {
public:
    void physicsStep(World&, float seconds) override { lengths.push_back(seconds); }
    std::vector<float> lengths;
};

struct StepCase {
    const char* what;
    double frameTime;
    float timeScale;
    float step;
    // physics steps after k frames: floor(k * num / den), counted exactly
    int num, den;
};

TEST(FrameLoopTest, PhysicsStepsAccumulateFromScaledTime) {
    // num / den is frame time * scale / step. For 60 fps and 0.02 s that is (1/60) / 0.02 = 5/6,
    // so 6 frames give 5 steps; a 0.5 s frame counts as 1/3 s and gives 50/3, or 16 steps after
    // the first frame and 50 after the third.
    const StepCase cases[] = {
        {"60 fps, 0.02 s steps", 1.0 / 60, 1.f, 0.02f, 5, 6},
        {"slow motion 0.05, 0.002 s steps", 1.0 / 60, 0.05f, 0.002f, 5, 12},
        {"30 fps, 0.02 s steps", 1.0 / 30, 1.f, 0.02f, 5, 3},
        {"double speed", 1.0 / 60, 2.f, 0.02f, 5, 3},
        {"half speed", 1.0 / 60, 0.5f, 0.02f, 5, 12},
        {"stopped", 1.0 / 60, 0.f, 0.02f, 0, 1},
        {"long frames clamped to 1/3 s", 0.5, 1.f, 0.02f, 50, 3},
        {"long frames clamped, then scaled", 2.0, 0.25f, 0.02f, 25, 6},
        {"0.01 s frames, 0.01 s steps", 0.01, 1.f, 0.01f, 1, 1},
    };
    for (const StepCase& c : cases) {
        World world;
        StepLengths system;
        world.addSystem(system);
        world.time().setTimeScale(c.timeScale);
        world.time().setFixedDeltaTime(c.step);
        Clockwatch& w = world.createObject("W").addComponent<Clockwatch>();
        for (int k = 1; k <= 600; ++k) {
            world.step(c.frameTime);
            // Multiplying before the integer division gives the exact floor, free of the rounding
            // under test, and checking each frame catches a step that comes one frame early or
            // late.
            ASSERT_EQ(system.lengths.size(), static_cast<std::size_t>(int64_t{k} * c.num / c.den))
                << c.what << ", frame " << k;
        }
        for (float d : system.lengths) ASSERT_FLOAT_EQ(d, c.step) << c.what;
        for (float d : w.stepDeltas) ASSERT_FLOAT_EQ(d, c.step) << c.what;  // deltaTime() inside a step
        world.removeSystem(system);
    }
}

TEST(FrameLoopTest, ScaledAndUnscaledFrameTime) {
    World world;
    Clockwatch& w = world.createObject("W").addComponent<Clockwatch>();
    world.time().setTimeScale(0.25f);
    world.step(1.0 / 60);
    EXPECT_FLOAT_EQ(w.delta, 0.25f / 60);
    EXPECT_FLOAT_EQ(w.unscaled, 1.f / 60);
    world.step(1.0);  // a stall counts as 1/3 s, and is then scaled
    EXPECT_FLOAT_EQ(w.unscaled, 1.f / 3);
    EXPECT_FLOAT_EQ(w.delta, 0.25f / 3);
    // Both clocks add up the limited frame: real time reaches 0.35 s and not 1.0167 s, and scaled
    // time a quarter of it, 0.0875 s.
    EXPECT_NEAR(world.time().time(), 0.25 / 60 + 0.25 / 3, 1e-9);
    EXPECT_NEAR(world.time().realTime(), 1.0 / 60 + 1.0 / 3, 1e-9);
    EXPECT_EQ(world.time().frameCount(), 2u);
    EXPECT_EQ(&gameTime(), &world.time());
}

TEST(FrameLoopTest, TimeScaleAndStepCanChangeAtAnyMoment) {
    World world;
    StepLengths lengths;
    world.addSystem(lengths);
    Clockwatch& w = world.createObject("W").addComponent<Clockwatch>();
    // Gets the Clockwatch started, since a component takes no physics steps before that; from here
    // on its records and the system's can be compared one to one.
    world.step(0.02);
    w.steps = 0;
    w.stepDeltas.clear();
    lengths.lengths.clear();

    // from inside a physics step: the rest of this frame's steps take the new length
    w.onStep = [](Clockwatch& self) {
        if (self.steps == 1) self.time().setFixedDeltaTime(0.1f);
    };
    world.step(1.0);  // 1/3 s: one step of 0.02, then three of 0.1
    // 0.02 leaves about 0.313 s of the frame, which holds three steps of 0.1 and carries about
    // 0.013 s over.
    EXPECT_EQ(w.stepDeltas, (std::vector<float>{0.02f, 0.1f, 0.1f, 0.1f}));
    EXPECT_EQ(lengths.lengths, w.stepDeltas);

    // from update: the next frame is scaled by the new value
    w.onStep = nullptr;
    w.onUpdate = [](Clockwatch& self) { self.time().setTimeScale(0.5f); };
    world.step(0.02);
    // The delta is recorded before onUpdate changes the scale, so this frame reads 0.02 and the
    // next 0.01, while unscaled time stays at 0.02.
    EXPECT_FLOAT_EQ(w.delta, 0.02f);
    w.onUpdate = nullptr;
    world.step(0.02);
    EXPECT_FLOAT_EQ(w.delta, 0.01f);
    EXPECT_FLOAT_EQ(w.unscaled, 0.02f);
    world.removeSystem(lengths);
}

}  // namespace
}  // namespace engine
