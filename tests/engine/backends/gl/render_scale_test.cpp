#include "engine/backends/gl/render_scale.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

using gl::RenderScaleGovernor;

/// Feeds `seconds` of frames that each take `frameSeconds`; returns the scale after them.
float play(RenderScaleGovernor& g, double frameSeconds, double seconds) {
    float scale = g.scale();
    for (double t = 0.0; t < seconds; t += frameSeconds) scale = g.frame(frameSeconds);
    return scale;
}

/// A view whose frame time is a fixed part plus a part that grows with its pixels; `stretch` is what
/// drawing below full size adds (the pass that stretches the view to the screen).
double frameSeconds(float scale, double fixed, double perFullView, double stretch) {
    return fixed + perFullView * double(scale) * double(scale) + (scale < 1.0f ? stretch : 0.0);
}

/// Plays `seconds` with frame times from the model above, frame by frame.
float playModel(RenderScaleGovernor& g, double fixed, double perFullView, double stretch, double seconds) {
    for (double t = 0.0; t < seconds;) {
        const double dt = frameSeconds(g.scale(), fixed, perFullView, stretch);
        g.frame(dt);
        t += dt;
    }
    return g.scale();
}

TEST(RenderScaleGovernor, StaysAtFullSizeWhileTheFrameRateHolds) {
    for (double fps : {55.5, 60.0, 144.0}) {
        RenderScaleGovernor g;
        EXPECT_EQ(play(g, 1.0 / fps, 30.0), 1.0f) << fps;
    }
}

TEST(RenderScaleGovernor, StepsDownUntilTheViewIsCheapEnough) {
    // 30 fps at full size, nearly all of it the view's pixels: steps down until 55 is met, and stays.
    RenderScaleGovernor g;
    const float scale = playModel(g, 0.004, 0.029, 0.0, 30.0);
    EXPECT_LT(scale, 1.0f);
    EXPECT_LT(frameSeconds(scale, 0.004, 0.029, 0.0), 1.0 / 55.0);
    EXPECT_EQ(playModel(g, 0.004, 0.029, 0.0, 60.0), scale) << "no hunting up and down";
}

TEST(RenderScaleGovernor, AFrameRateFarBelowTheTargetGoesDownSeveralStepsAtOnce) {
    // 20 fps, all of it the view's pixels: half size is the first step that can reach 55, and one
    // judgement (a second's settling, a second's window) takes it there, not four.
    RenderScaleGovernor g;
    EXPECT_EQ(playModel(g, 0.002, 0.048, 0.0, 2.5), 0.5f);
    EXPECT_EQ(playModel(g, 0.002, 0.048, 0.0, 30.0), 0.5f);
}

TEST(RenderScaleGovernor, TakesBackAStepDownThatDoesNotPay) {
    // Stretching the view costs more than its pixels save (a software rasteriser): back to full size.
    RenderScaleGovernor g;
    int secondsBelow = 0;
    for (int second = 0; second < 50; ++second) {
        playModel(g, 0.012, 0.008, 0.006, 1.0);
        secondsBelow += g.scale() < 1.0f;
    }
    EXPECT_LE(secondsBelow, 3) << "one try, taken back";
    EXPECT_EQ(g.scale(), 1.0f);
}

TEST(RenderScaleGovernor, ComesBackUpWhenTheLoadGoes) {
    RenderScaleGovernor g;
    playModel(g, 0.004, 0.029, 0.0, 20.0);
    ASSERT_LT(g.scale(), 1.0f);
    EXPECT_EQ(play(g, 1.0 / 200.0, 30.0), 1.0f);
}

TEST(RenderScaleGovernor, ComesBackUpAfterANoisySecondWhereThePixelsAreASmallPart) {
    // 95 fps at full size, 64 below it (the stretch costs more than the pixels save): one slow second
    // takes the scale down, and the frame rate there, though it clears the target, is far too low for the
    // pixel estimate of the way back up. The try up finds the full size faster and keeps it.
    RenderScaleGovernor g;
    playModel(g, 0.0095, 0.001, 0.0055, 5.0);
    ASSERT_EQ(g.scale(), 1.0f);
    for (int frame = 0; frame < 400 && g.scale() == 1.0f; ++frame) g.frame(1.0 / 40.0);
    ASSERT_LT(g.scale(), 1.0f) << "the slow second steps down";
    EXPECT_EQ(playModel(g, 0.0095, 0.001, 0.0055, 10.0), 1.0f);
    int secondsBelow = 0;
    for (int second = 0; second < 60; ++second)
        secondsBelow += playModel(g, 0.0095, 0.001, 0.0055, 1.0) < 1.f;
    EXPECT_EQ(secondsBelow, 0);
}

TEST(RenderScaleGovernor, TriesUpLessOftenEachTimeItFails) {
    // Just clearing the target at one step and well under it at the next: the tries up that fail come
    // 10, 20, 40, 80 s apart, so over five minutes few seconds go to them.
    RenderScaleGovernor g;
    const double fixed = 0.004, perView = 0.029;
    playModel(g, fixed, perView, 0.0, 30.0);
    const float settled = g.scale();
    ASSERT_LT(frameSeconds(settled, fixed, perView, 0.0), 1.0 / 55.0);
    int secondsAbove = 0, changes = 0;
    float last = settled;
    for (int second = 0; second < 300; ++second) {
        const float now = playModel(g, fixed, perView, 0.0, 1.0);
        secondsAbove += now > settled;
        changes += now != last;
        last = now;
    }
    EXPECT_LE(secondsAbove, 12);
    EXPECT_LE(changes, 12);
}

TEST(RenderScaleGovernor, IgnoresHitchesAndNonsense) {
    RenderScaleGovernor g;
    for (int i = 0; i < 20; ++i) {
        play(g, 1.0 / 120.0, 0.9);
        g.frame(0.34);  // a hitch each second: a load, a dragged window
        g.frame(-1.0);
        g.frame(std::numeric_limits<double>::quiet_NaN());
    }
    EXPECT_EQ(g.scale(), 1.0f);
}

}  // namespace
}  // namespace engine
