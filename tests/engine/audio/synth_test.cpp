/*
 * Renders tones and judges them by measurement rather than against stored audio: sign changes give
 * the frequency, the largest magnitude gives the volume, and the average jump between samples
 * gives the roughness. Most tests start from the plain tone of steady() and change the one setting
 * they are about. The helpers that work on finished samples, such as mix() and normalize(), are
 * checked on short hand-written tracks whose results can be worked out by eye.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace engine::synth {
namespace {

/// Cycles a second from sign changes over a span of samples.
double frequencyOf(const std::vector<float>& s, size_t from, size_t to) {
    // A wave changes sign twice a cycle, so 440 changes in half a second make 440 / 2 / 0.5 = 440
    // Hz. The span must hold at least one sample, as its length is a divisor.
    int crossings = 0;
    for (size_t i = from + 1; i < to; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    return crossings / 2.0 / (double(to - from) / kSampleRate);
}

float peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s) p = std::max(p, std::abs(v));
    return p;
}

Tone steady(Wave wave, float hz) {
    Tone t;
    t.wave = wave;
    t.frequency = hz;
    t.duration = 0.5f;
    t.volume = 0.6f;
    // No attack, decay or release and a full sustain: the level is flat from first sample to last,
    // so the peak is the volume itself.
    t.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    return t;
}

TEST(SynthTest, OscillatorsSoundAtTheirFrequencyAndVolume) {
    for (Wave wave : {Wave::Sine, Wave::Square, Wave::Saw, Wave::Triangle}) {
        for (float hz : {110.0f, 440.0f, 1000.0f}) {
            const std::vector<float> s = render(steady(wave, hz));
            ASSERT_EQ(s.size(), size_t(kSampleRate / 2));
            // Over half a second one sign change more or less shifts the result by 1 Hz. The fixed
            // 2 allows for that at the ends of the span, where 2% of a low note would be tight.
            EXPECT_NEAR(frequencyOf(s, 0, s.size()), hz, hz * 0.02 + 2) << int(wave);
            EXPECT_NEAR(peak(s), 0.6f, 0.01f) << int(wave);
        }
    }
}

TEST(SynthTest, ASweepGlidesFromTheStartToTheEndFrequency) {
    Tone t = steady(Wave::Sine, 800);
    t.endFrequency = 200;
    t.duration = 1.0f;
    const std::vector<float> s = render(t);
    const size_t tenth = s.size() / 10;
    // The glide is even in pitch, not in hertz. The first tenth is centred on 0.05 of the way,
    // where the frequency is 800 * (200 / 800)^0.05, about 746 Hz; the last tenth mirrors it at
    // about 214 Hz.
    EXPECT_NEAR(frequencyOf(s, 0, tenth), 800 * std::pow(0.25, 0.05), 30);
    EXPECT_NEAR(frequencyOf(s, s.size() - tenth, s.size()), 200 * std::pow(4.0, 0.05), 15);
}

TEST(SynthTest, EnvelopeRisesDecaysHoldsAndReleases) {
    const Envelope env{0.1f, 0.2f, 0.5f, 0.2f};
    struct Case {
        float t, level;
    };
    // With a length of 1 s the release of 0.2 s begins at 0.8 s, so at 0.9 s the sustain level of
    // 0.5 has halved to 0.25. Times before the start or past the end give 0.
    for (const Case& c :
         {Case{0.0f, 0.0f}, Case{0.05f, 0.5f}, Case{0.1f, 1.0f}, Case{0.2f, 0.75f}, Case{0.3f, 0.5f},
          Case{0.7f, 0.5f}, Case{0.9f, 0.25f}, Case{1.0f, 0.0f}, Case{1.5f, 0.0f}, Case{-1.0f, 0.0f}})
        EXPECT_NEAR(envelopeAt(env, 1.0f, c.t), c.level, 1e-4f) << "t = " << c.t;
    // A tone shorter than its phases squeezes them: half the length, half of each phase.
    EXPECT_NEAR(envelopeAt(env, 0.25f, 0.05f), 1.0f, 1e-4f);
    EXPECT_NEAR(envelopeAt(env, 0.25f, 0.25f), 0.0f, 1e-4f);
}

TEST(SynthTest, LowPassKeepsTheBassAndCutsTheHiss) {
    Tone noise = steady(Wave::Noise, 0);
    std::vector<float> hiss = render(noise);
    // The mean jump from one sample to the next, which is large for hiss and small once the high
    // frequencies are gone.
    const auto roughness = [](const std::vector<float>& s) {
        double sum = 0;
        for (size_t i = 1; i < s.size(); ++i) sum += std::abs(s[i] - s[i - 1]);
        return sum / double(s.size());
    };
    const double before = roughness(hiss);
    lowPass(hiss, 500);
    EXPECT_LT(roughness(hiss), before * 0.2);

    // A constant signal has no high frequencies, so the filter must pass it unchanged. Only the
    // last sample is checked, which leaves the filter time to settle.
    std::vector<float> level(kSampleRate / 10, 1.0f);
    lowPass(level, 500);
    EXPECT_NEAR(level.back(), 1.0f, 1e-3f);

    noise.lowPass = 500;
    EXPECT_LT(roughness(render(noise)), before * 0.2) << "the tone's own cut-off";
}

TEST(SynthTest, NoiseRepeatsForASeedAndDiffersAcrossSeeds) {
    Tone a = steady(Wave::Noise, 0);
    Tone b = a;
    b.seed = 7;
    EXPECT_EQ(render(a), render(a));
    EXPECT_NE(render(a), render(b));
    EXPECT_LE(peak(render(a)), 0.6f);
}

TEST(SynthTest, MixingAddsSoundsAtTheirTimeAndGrowsTheTrack) {
    std::vector<float> track(10, 0.5f);
    // The start time is sample 8, so four samples end at 12 and the track grows by two. Sample 8
    // becomes 0.5 + 1.0 * 0.5 = 1.0, while sample 11 lies past the old end and holds only the
    // added 0.5.
    mix(track, std::vector<float>(4, 1.0f), 8.0f / kSampleRate, 0.5f);
    ASSERT_EQ(track.size(), 12u);
    EXPECT_FLOAT_EQ(track[7], 0.5f);
    EXPECT_FLOAT_EQ(track[8], 1.0f);
    EXPECT_FLOAT_EQ(track[11], 0.5f);
    // A start time that is not a number adds nothing and leaves the length alone.
    mix(track, {1.0f}, NAN);
    EXPECT_EQ(track.size(), 12u);

    std::vector<float> loud{0.5f, -2.0f, 1.0f};
    // The largest magnitude is 2.0, on a negative sample, so everything is scaled by 0.45 and the
    // sign is kept.
    normalize(loud, 0.9f);
    EXPECT_FLOAT_EQ(loud[1], -0.9f);
    std::vector<float> wild{2.0f, -3.0f, NAN, 0.25f};
    clip(wild);
    EXPECT_EQ(wild, (std::vector<float>{1.0f, -1.0f, 0.0f, 0.25f}));
}

TEST(SynthTest, BadSettingsGiveSilenceNotNoise) {
    Tone t = steady(Wave::Sine, 440);
    t.duration = NAN;
    EXPECT_TRUE(render(t).empty());
    t.duration = -1;
    EXPECT_TRUE(render(t).empty());
    t = steady(Wave::Sine, NAN);
    EXPECT_EQ(peak(render(t)), 0.0f);
    t = steady(Wave::Square, 440);
    t.volume = NAN;
    EXPECT_EQ(peak(render(t)), 0.0f);
    EXPECT_TRUE(render(steady(Wave::Sine, 440), 0).empty());

    const AudioClip clip = makeClip("beep", render(steady(Wave::Sine, 440)));
    EXPECT_EQ(clip.name, "beep");
    EXPECT_NEAR(clip.length(), 0.5f, 1e-4f);
}

}  // namespace
}  // namespace engine::synth
