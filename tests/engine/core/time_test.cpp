/*
 * Checks the game clock: how a raw frame time becomes scaled and unscaled deltas and running
 * totals, what delta a physics step sees, and which settings are refused. Settings are made first
 * and beginFrame then applies them to the frame. The exact getters are compared as doubles, as
 * small errors would add up over many frames.
 */
#include "engine/core/time.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/engine/core/log_capture.h"

namespace engine {
namespace {

constexpr double kMax = 1.0 / 3.0;

TEST(TimeTest, ClampsTheRealFrameBeforeScaling) {
    struct Case {
        double real;
        float scale;
        double unscaled;
        double scaled;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The order shows where both steps matter: 5 s at scale 3 is cut to 1/3 and then scaled to 1,
    // while scaling first would end at 1/3. Negative and NaN frame times count as 0.
    const Case cases[] = {
        {1.0 / 60, 1.f, 1.0 / 60, 1.0 / 60},
        {1.0 / 60, 0.25f, 1.0 / 60, 0.25 / 60},
        {1.0 / 60, 0.f, 1.0 / 60, 0},
        {1.0, 1.f, kMax, kMax},
        {1.0, 0.5f, kMax, kMax * 0.5},
        {5.0, 3.f, kMax, kMax * 3},
        {-1.0, 1.f, 0, 0},
        {nan, 1.f, 0, 0},
    };
    for (const Case& c : cases) {
        Time t;
        t.setTimeScale(c.scale);
        t.beginFrame(c.real, kMax);
        EXPECT_NEAR(t.unscaledDeltaTime(), c.unscaled, 1e-7) << c.real << " x" << c.scale;
        EXPECT_NEAR(t.deltaTime(), c.scaled, 1e-7) << c.real << " x" << c.scale;
        // A second equal frame shows that the totals add up, while the deltas belong to one frame.
        t.beginFrame(c.real, kMax);
        EXPECT_NEAR(t.time(), 2 * c.scaled, 1e-7);
        EXPECT_NEAR(t.realTime(), 2 * c.unscaled, 1e-7);
        EXPECT_EQ(t.frameCount(), 2u);
    }
}

TEST(TimeTest, InsideAPhysicsStepDeltaTimeIsTheStep) {
    Time t;
    t.setFixedDeltaTime(0.002f);
    t.setTimeScale(0.05f);
    t.beginFrame(1.0 / 60, kMax);
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.05f / 60);
    t.setInFixedStep(true);
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.002f);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 1.f / 60);
    t.setInFixedStep(false);
    EXPECT_FLOAT_EQ(t.deltaTime(), 0.05f / 60);
}

TEST(TimeTest, FloatSettingsMeanTheDecimalsWritten) {
    // whole numbers of physics steps must fit whole numbers of frames: 0.05 and 0.002, not their floats
    Time t;
    // 0.05f widened to double is about 0.05000000075, too far off for the checks below. With the
    // decimals, 12 frames of 0.05 / 60 make 0.01 s, exactly 5 steps of 0.002.
    t.setTimeScale(0.05f);
    t.setFixedDeltaTime(0.002f);
    EXPECT_DOUBLE_EQ(t.fixedDeltaTimeExact(), 0.002);
    t.beginFrame(1.0 / 60, kMax);
    EXPECT_DOUBLE_EQ(t.scaledDeltaExact(), 0.05 / 60);
    EXPECT_FLOAT_EQ(t.timeScale(), 0.05f);
    EXPECT_FLOAT_EQ(t.fixedDeltaTime(), 0.002f);
}

TEST(TimeTest, RefusesBadScalesAndSteps) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Time t;
    t.setTimeScale(0.5f);
    t.setFixedDeltaTime(0.01f);
    test::LogLines log;
    for (float bad : {-1.f, nan, inf, -inf}) t.setTimeScale(bad);
    for (float bad : {0.f, -0.02f, nan, inf}) t.setFixedDeltaTime(bad);
    EXPECT_EQ(t.timeScale(), 0.5f);
    EXPECT_EQ(t.fixedDeltaTime(), 0.01f);
    // Four bad scales and four bad steps, with one log line each; the earlier good values stay.
    // Zero is refused as a step but allowed as a scale.
    EXPECT_EQ(log.lines.size(), 8u);
    t.setTimeScale(0.f);  // a stop is a legal scale
    EXPECT_EQ(t.timeScale(), 0.f);
    EXPECT_EQ(log.lines.size(), 8u);
}

}  // namespace
}  // namespace engine
