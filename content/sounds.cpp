/*
 * Builds six clips from tones computed in code. Each make function renders tones into a float
 * buffer, mixing them at offsets given in seconds, and passes the buffer to finish. The four
 * looping sounds also go through fitLength, because their length sets the rhythm at the loop
 * point. One sample rate has to be used throughout a clip, from render to finish, or its pitch and
 * timing shift. The public functions at the end keep each finished clip in a static.
 */
#include "content/sounds.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/audio/synth.h"

namespace content::sounds {
namespace {

using engine::synth::Envelope;
using engine::synth::Tone;
using engine::synth::Wave;

/// samples a second of the music loops: a pad and a bass need no more, and they are the longest clips
constexpr int kMusicRate = 22050;
constexpr int kEffectRate = engine::synth::kSampleRate;

// Equal temperament: 12 semitones double the frequency, so -12 gives 220 Hz and 3 gives about 523
// Hz.
float note(int semitonesFromA4) {
    return 440.f * std::pow(2.f, static_cast<float>(semitonesFromA4) / 12.f);
}

// Takes the buffer over, so callers move it in. The level is set here for the whole mix, which
// lets tone volumes be chosen only relative to each other.
Clip finish(const char* name, std::vector<float> samples, int rate, float peak) {
    engine::synth::normalize(samples, peak);
    engine::synth::clip(samples);
    return std::make_shared<const engine::AudioClip>(engine::synth::makeClip(name, std::move(samples), rate));
}

/// Cuts or pads to exactly `seconds`, so that a loop repeats on the beat.
void fitLength(std::vector<float>& samples, float seconds, int rate) {
    // Rounds to the nearest sample: 3.75 seconds at 22050 is 82687.5, which becomes 82688.
    samples.resize(static_cast<std::size_t>(std::lround(seconds * static_cast<float>(rate))), 0.f);
}

Clip makeStartMusic() {
    // A minor, F, C, G: two seconds each, soft attacks and releases so the chords melt into each other.
    constexpr float kChord = 2.f;  /// seconds
    // Semitones from A4, lowest note first; that first note gets the triangle wave below and the
    // upper two get sines.
    const int chords[4][3] = {{-12, -9, -5}, {-16, -12, -9}, {-9, -5, -2}, {-14, -10, -7}};
    std::vector<float> out;
    for (int c = 0; c < 4; ++c) {
        for (int n = 0; n < 3; ++n) {
            Tone t;
            t.wave = n == 0 ? Wave::Triangle : Wave::Sine;
            t.frequency = note(chords[c][n]);
            // Lasts 0.4 seconds past the chord's slot, so it overlaps the next chord.
            t.duration = kChord + 0.4f;
            t.volume = 0.3f;
            t.envelope = Envelope{0.6f, 0.4f, 0.8f, 0.8f};
            t.lowPass = 1800.f;
            engine::synth::mix(out, engine::synth::render(t, kMusicRate), c * kChord, 1.f, kMusicRate);
        }
    }
    // the tail of the last chord wraps onto the start of the loop
    const std::size_t length = static_cast<std::size_t>(4 * kChord * kMusicRate);
    // Has to run before fitLength, which would cut the tail off. The loop is 176400 samples long,
    // so sample 178605, at 8.1 seconds, is added to sample 2205, at 0.1 seconds.
    for (std::size_t i = length; i < out.size(); ++i) out[i - length] += out[i];
    fitLength(out, 4 * kChord, kMusicRate);
    return finish("start music", std::move(out), kMusicRate, 0.5f);
}

Clip makeGameMusic() {
    // 128 beats a minute, two bars: kick on every beat, snare on two and four, hats on the off-beats and
    // an eighth-note saw bass.
    constexpr float kBeat = 60.f / 128.f;  /// seconds
    constexpr int kBeats = 8;
    std::vector<float> out;
    Tone kick{Wave::Sine, 140.f, 42.f, 0.28f, 0.9f, Envelope{0.002f, 0.08f, 0.5f, 0.15f}};
    Tone snare{Wave::Noise, 0.f, 0.f, 0.16f, 0.5f, Envelope{0.001f, 0.05f, 0.3f, 0.1f}, 5000.f};
    Tone hat{Wave::Noise, 0.f, 0.f, 0.05f, 0.25f, Envelope{0.001f, 0.02f, 0.2f, 0.02f}};
    hat.seed = 7;
    // The drums sound the same on every hit, so each is rendered once and mixed repeatedly; the
    // bass changes pitch and is rendered per note.
    const auto kickSamples = engine::synth::render(kick, kMusicRate);
    const auto snareSamples = engine::synth::render(snare, kMusicRate);
    const auto hatSamples = engine::synth::render(hat, kMusicRate);
    // Two entries a beat, read at b * 2 + half: beat 3, second half, is entry 7, or -30. The third
    // of every four notes is an octave above the first.
    const int bassLine[kBeats * 2] = {-33, -33, -21, -33, -33, -33, -21, -30,
                                      -36, -36, -24, -36, -38, -38, -26, -35};
    for (int b = 0; b < kBeats; ++b) {
        const float at = b * kBeat;
        engine::synth::mix(out, kickSamples, at, 1.f, kMusicRate);
        if (b % 2 == 1) engine::synth::mix(out, snareSamples, at, 0.8f, kMusicRate);
        engine::synth::mix(out, hatSamples, at + kBeat * 0.5f, 0.6f, kMusicRate);
        for (int half = 0; half < 2; ++half) {
            // A note lasts 0.45 of a beat in a slot of 0.5, about 0.21 of 0.23 seconds, which
            // keeps repeated notes apart.
            Tone bass{Wave::Saw, note(bassLine[b * 2 + half]),         0.f,  kBeat * 0.45f,
                      0.45f,     Envelope{0.005f, 0.06f, 0.6f, 0.05f}, 700.f};
            engine::synth::mix(out, engine::synth::render(bass, kMusicRate), at + half * kBeat * 0.5f, 1.f,
                               kMusicRate);
        }
    }
    fitLength(out, kBeats * kBeat, kMusicRate);
    return finish("game music", std::move(out), kMusicRate, 0.6f);
}

Clip makeStartSound() {
    std::vector<float> out = engine::synth::render(
        Tone{Wave::Sine, 180.f, 50.f, 0.35f, 1.f, Envelope{0.001f, 0.1f, 0.4f, 0.2f}}, kEffectRate);
    Tone crack{Wave::Noise, 0.f, 0.f, 0.12f, 0.7f, Envelope{0.001f, 0.03f, 0.3f, 0.08f}, 3500.f};
    // Both layers start at zero, so the noise crack sharpens the onset of the falling thump.
    engine::synth::mix(out, engine::synth::render(crack, kEffectRate), 0.f, 1.f, kEffectRate);
    return finish("start sound", std::move(out), kEffectRate, 0.8f);
}

Clip makeCountingTicks() {
    // two ticks a quarter second, the second a little lower
    std::vector<float> out;
    for (int i = 0; i < 2; ++i) {
        Tone tick{Wave::Square, i == 0 ? 2200.f : 1800.f,
                  0.f,          0.018f,
                  0.4f,         Envelope{0.001f, 0.008f, 0.2f, 0.008f}};
        engine::synth::mix(out, engine::synth::render(tick, kEffectRate), i * 0.125f, 1.f, kEffectRate);
    }
    // Pads after the second tick, so the wait from it to the repeated first tick is also 0.125
    // seconds.
    fitLength(out, 0.25f, kEffectRate);
    return finish("counting", std::move(out), kEffectRate, 0.5f);
}

Clip makeRecordJingle() {
    // C, E, G rising, then a held high C
    const int notes[] = {3, 7, 10, 15};
    std::vector<float> out;
    for (int i = 0; i < 4; ++i) {
        const bool last = i == 3;
        // Each pitch is doubled, with the square at half the triangle's volume.
        for (Wave wave : {Wave::Square, Wave::Triangle}) {
            Tone t{wave,
                   note(notes[i]),
                   0.f,
                   last ? 0.6f : 0.14f,
                   wave == Wave::Square ? 0.2f : 0.4f,
                   Envelope{0.005f, 0.05f, 0.7f, last ? 0.35f : 0.04f}};
            t.duty = 0.25f;
            // Notes start every 0.12 seconds but last 0.14, so they run into each other; the last
            // starts at 0.36 and holds for 0.6.
            engine::synth::mix(out, engine::synth::render(t, kEffectRate), i * 0.12f, 1.f, kEffectRate);
        }
    }
    return finish("record jingle", std::move(out), kEffectRate, 0.7f);
}

Clip makeTypingKeys() {
    std::vector<float> out;
    // Uneven gaps of 0.09 and 0.12 seconds; the 0.3 second loop length leaves 0.09 before the
    // first key repeats.
    const float times[] = {0.f, 0.09f, 0.21f};
    for (int i = 0; i < 3; ++i) {
        Tone key{Wave::Noise,       0.f, 0.f, 0.03f, 0.5f, Envelope{0.001f, 0.01f, 0.2f, 0.015f},
                 2500.f + i * 600.f};
        // A separate seed for each key, 11 to 13, gives each its own noise.
        key.seed = static_cast<uint32_t>(11 + i);
        engine::synth::mix(out, engine::synth::render(key, kEffectRate), times[i], 1.f, kEffectRate);
    }
    fitLength(out, 0.3f, kEffectRate);
    return finish("typing", std::move(out), kEffectRate, 0.4f);
}

}  // namespace

// The clip is rendered on the first call, so that call bears the cost, and C++ guards the static
// against simultaneous first calls. The static holds its own share, so the clip stays alive after
// its users let go. The five functions below work the same way.
Clip startMusic() {
    static const Clip clip = makeStartMusic();
    return clip;
}
Clip gameMusic() {
    static const Clip clip = makeGameMusic();
    return clip;
}
Clip startSound() {
    static const Clip clip = makeStartSound();
    return clip;
}
Clip countingTicks() {
    static const Clip clip = makeCountingTicks();
    return clip;
}
Clip recordJingle() {
    static const Clip clip = makeRecordJingle();
    return clip;
}
Clip typingKeys() {
    static const Clip clip = makeTypingKeys();
    return clip;
}

}  // namespace content::sounds
