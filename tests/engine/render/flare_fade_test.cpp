/*
 * Feeds a fader a key, an optional visibility answer and a frame time through step(), and checks
 * the share it returns. The fixture sets a fade time of 0.1 s against frames of 0.02 s, so a full
 * change takes five steps of 0.2. State is kept per key from one call to the next, and sweep()
 * closes a frame for all keys at once.
 */
#include "engine/render/flare_fade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kDt = 0.02f;  // seconds

class FlareFadeTest : public ::testing::Test {
protected:
    FlareFadeTest() { fade.settings.fadeSeconds = 0.1f; }
    /// Steps flare 1 for `frames` frames with the same answer, returning the last share shown.
    float run(std::optional<float> seen, int frames, uint64_t key = 1) {
        // No share is negative, so a run of zero frames can't be mistaken for a hidden flare.
        float shown = -1.0f;
        for (int i = 0; i < frames; ++i) shown = fade.step(key, seen, kDt);
        return shown;
    }
    FlareFade fade;
};

TEST_F(FlareFadeTest, AFlareShowsNothingUntilItsFirstAnswerThenStartsFromIt) {
    EXPECT_EQ(run(std::nullopt, 3), 0.0f) << "still waiting for the GPU";
    EXPECT_EQ(run(1.0f, 1), 1.0f) << "a light that comes on shows at once";
    EXPECT_EQ(run(0.4f, 1, 2), 0.4f) << "one half hidden from the start";
}

TEST_F(FlareFadeTest, HidingAndRevealingFadeOverTheFadeTime) {
    run(1.0f, 1);
    // Each step moves the share by 0.02 / 0.1 = 0.2: one takes 1 to 0.8, two more reach 0.4 and
    // another two reach 0.
    EXPECT_NEAR(run(0.0f, 1), 0.8f, 1e-5f);
    EXPECT_NEAR(run(0.0f, 2), 0.4f, 1e-5f);
    EXPECT_NEAR(run(0.0f, 2), 0.0f, 1e-6f) << "hidden after the fade time";
    EXPECT_EQ(run(0.0f, 5), 0.0f) << "and no further";
    EXPECT_NEAR(run(std::nullopt, 2), 0.0f, 1e-6f) << "an answer on its way changes nothing";
    EXPECT_NEAR(run(0.5f, 1), 0.2f, 1e-5f) << "half in view: it fades in towards half";
    EXPECT_NEAR(run(0.5f, 10), 0.5f, 1e-5f);
    EXPECT_NEAR(run(1.0f, 1), 0.7f, 1e-5f) << "the newest answer wins";
}

TEST_F(FlareFadeTest, BrokenAnswersAndFrameTimesNeverFlashAFlare) {
    run(1.0f, 1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NEAR(fade.step(1, nan, kDt), 0.8f, 1e-5f) << "a broken answer counts as hidden";
    // Both this call and the next ask for 1, so a share that stays at 0.8 shows that no time was
    // counted.
    EXPECT_NEAR(fade.step(1, 1.0f, nan), 0.8f, 1e-5f) << "a broken frame time as no time";
    EXPECT_NEAR(fade.step(1, 1.0f, -1.0f), 0.8f, 1e-5f);
    EXPECT_NEAR(fade.step(1, 7.0f, kDt), 1.0f, 1e-5f) << "answers are shares: no more than all of it";
    fade.settings.fadeSeconds = 0.0f;
    EXPECT_EQ(fade.step(1, 0.0f, kDt), 0.0f) << "no fade time: at once";
}

TEST_F(FlareFadeTest, FlaresLeftOutOfAFrameAreForgotten) {
    run(1.0f, 1, 1);
    run(1.0f, 1, 2);
    fade.sweep();
    // Only flare 2 is stepped between the two sweeps, so its share falls by 0.2 to 0.8 and it
    // survives the second one.
    run(0.0f, 1, 2);
    fade.sweep();  // flare 1 was switched off: it had no step since the last sweep
    EXPECT_EQ(fade.size(), 1u);
    EXPECT_EQ(fade.shown(1), 0.0f);
    EXPECT_NEAR(fade.shown(2), 0.8f, 1e-5f);
    EXPECT_EQ(run(std::nullopt, 1, 1), 0.0f) << "switched on again, it waits for an answer afresh";
}

}  // namespace
}  // namespace engine
