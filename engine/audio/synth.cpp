/*
 * Turns a tone's settings into samples and offers the steps for combining them. render checks and
 * clamps the settings, fits the envelope to the duration, then runs a sample loop compiled
 * separately for each wave, and last applies the optional low-pass. mix adds buffers without
 * limiting the sum, so normalize or clip belongs after it. The same settings and seed give the
 * same samples, since no state outlives a call.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::synth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// Xorshift generator. A state of 0 would stay 0 for good, so the caller has to start it with
// something else.
uint32_t nextNoise(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

template <Wave wave>
float oscillator(double phase, float duty, uint32_t& noise) {
    // phase is in [0, 1): single precision is exact enough there, and far quicker
    if constexpr (wave == Wave::Sine) return std::sin(float(kTwoPi * phase));
    if constexpr (wave == Wave::Square) return phase < duty ? 1.0f : -1.0f;
    if constexpr (wave == Wave::Saw) return float(2.0 * phase - 1.0);
    if constexpr (wave == Wave::Triangle) return float(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
    // The top 24 bits divided by 2^23 give 0 up to just under 2; subtracting 1 centres that on
    // zero.
    if constexpr (wave == Wave::Noise) return float(nextNoise(noise) >> 8) / float(1u << 23) - 1.0f;
    return 0.0f;
}

/// An envelope fitted to one duration: what is known before the time is looked at, worked out once a
/// tone rather than once a sample.
struct Fitted {
    float a = 0, d = 0, r = 0, sustain = 0, duration = 0, releaseStart = 0;

    Fitted(const Envelope& env, float length) : duration(length) {
        a = std::max(finiteOr(env.attack, 0.0f), 0.0f);
        d = std::max(finiteOr(env.decay, 0.0f), 0.0f);
        r = std::max(finiteOr(env.release, 0.0f), 0.0f);
        sustain = std::clamp(finiteOr(env.sustain, 0.0f), 0.0f, 1.0f);
        const float phases = a + d + r;
        // With the default envelope the phases add up to 0.155 s. A tone of 0.0775 s halves each
        // of them, and the release then starts right as the decay ends, leaving no time at the
        // sustain level.
        if (phases > duration) {
            const float k = duration / phases;
            a *= k, d *= k, r *= k;
        }
        releaseStart = duration - r;
    }

    // Level before any release. A zero attack or decay fails its comparison, so neither division
    // ever sees a zero.
    float level(float time) const {
        if (time < a) return time / a;
        if (time < a + d) return 1.0f + (sustain - 1.0f) * (time - a) / d;
        return sustain;
    }

    float at(float t) const {
        if (!(duration > 0.0f) || t < 0.0f || t > duration) return 0.0f;
        // The release starts from whatever level the tone has reached at that moment.
        if (t < releaseStart || r <= 0.0f) return level(t);
        return level(releaseStart) * (1.0f - (t - releaseStart) / r);
    }
};

/// A tone's settings once checked and clamped.
struct Voice {
    int sampleRate;
    float duration, volume, duty;
    double f0, f1;
    bool sweep;
    Fitted envelope;
};

// Fills out sample by sample, carrying the phase over so that a sweep has no jumps. A sweep from
// 110 Hz to 38 Hz passes about 65 Hz halfway, the geometric mean, not 74. The sweep flag requires
// f0 above 0, which keeps the ratio f1 / f0 defined.
template <Wave wave>
void play(const Voice& v, uint32_t noise, std::vector<float>& out) {
    double phase = 0.0;
    // an exponential sweep multiplies the frequency by the same factor every sample
    const double step = v.sweep ? std::pow(v.f1 / v.f0, 1.0 / (double(v.duration) * v.sampleRate)) : 1.0;
    double f = v.f0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / v.sampleRate;
        out[i] = oscillator<wave>(phase, v.duty, noise) * v.volume * v.envelope.at(float(t));
        // at most half a cycle a sample (f is clamped to the Nyquist rate), so this takes the fraction
        phase += f / v.sampleRate;
        if (phase >= 1.0) phase -= 1.0;
        f *= step;
    }
}

}  // namespace

float envelopeAt(const Envelope& env, float duration, float t) {
    return Fitted(env, duration).at(t);
}

std::vector<float> render(const Tone& tone, int sampleRate) {
    std::vector<float> out;
    const float duration = finiteOr(tone.duration, 0.0f);
    if (sampleRate <= 0 || !(duration > 0.0f)) return out;
    // Rounded up, so even the shortest positive duration yields a sample; 0.25 s at 44100 gives
    // 11025.
    const size_t count = size_t(std::ceil(double(duration) * sampleRate));
    out.resize(count);
    const double nyquist = sampleRate * 0.5;
    const double f0 = std::clamp(double(finiteOr(tone.frequency, 0.0f)), 0.0, nyquist);
    const double f1raw = double(finiteOr(tone.endFrequency, 0.0f));
    // An end frequency of 0 or less means no sweep. The small floor keeps the ratio used for the
    // sweep above zero.
    const double f1 = f1raw > 0.0 ? std::clamp(f1raw, 1e-3, nyquist) : f0;
    const Voice voice{sampleRate,
                      duration,
                      std::clamp(finiteOr(tone.volume, 0.0f), 0.0f, 1.0f),
                      std::clamp(finiteOr(tone.duty, 0.5f), 0.01f, 0.99f),
                      f0,
                      f1,
                      f1 != f0 && f0 > 0.0,
                      Fitted(tone.envelope, duration)};
    // Seed 0 would lock the noise generator at 0 and give a constant -1, so it becomes 1.
    const uint32_t noise = tone.seed ? tone.seed : 1;
    switch (tone.wave) {
        case Wave::Sine:
            play<Wave::Sine>(voice, noise, out);
            break;
        case Wave::Square:
            play<Wave::Square>(voice, noise, out);
            break;
        case Wave::Saw:
            play<Wave::Saw>(voice, noise, out);
            break;
        case Wave::Triangle:
            play<Wave::Triangle>(voice, noise, out);
            break;
        case Wave::Noise:
            play<Wave::Noise>(voice, noise, out);
            break;
    }
    // Filtering comes after volume and envelope, so the peak can end up below the requested
    // volume.
    if (tone.lowPass > 0.0f) lowPass(out, tone.lowPass, sampleRate);
    return out;
}

void mix(std::vector<float>& into, const std::vector<float>& sound, float atSeconds, float gain,
         int sampleRate) {
    if (sound.empty() || sampleRate <= 0 || !std::isfinite(atSeconds) || !std::isfinite(gain)) return;
    // A negative start counts as 0; 0.01 s at 44100 starts at sample 441.
    const size_t start = size_t(std::max(0.0, std::round(double(atSeconds) * sampleRate)));
    if (into.size() < start + sound.size()) into.resize(start + sound.size(), 0.0f);
    for (size_t i = 0; i < sound.size(); ++i) into[start + i] += sound[i] * gain;
}

void lowPass(std::vector<float>& samples, float cutoffHz, int sampleRate) {
    if (!(cutoffHz > 0.0f) || sampleRate <= 0) return;
    const double dt = 1.0 / sampleRate;
    const double rc = 1.0 / (kTwoPi * cutoffHz);
    // The share of the gap to the input that the output closes each sample: about 0.2 for 1800 Hz
    // at 44100. It stays below 1, so the output never overshoots.
    const float alpha = float(dt / (rc + dt));
    float y = 0.0f;
    for (float& s : samples) {
        y += alpha * (s - y);
        s = y;
    }
}

void normalize(std::vector<float>& samples, float peak) {
    float largest = 0.0f;
    for (float s : samples) largest = std::max(largest, std::abs(s));
    // Silence would divide by zero, and an infinite sample would scale the rest to nothing, so
    // both leave the buffer as it is.
    if (largest <= 0.0f || !std::isfinite(largest) || !std::isfinite(peak)) return;
    const float k = peak / largest;
    for (float& s : samples) s *= k;
}

void clip(std::vector<float>& samples) {
    // NaN and infinities become 0 rather than a full-scale click.
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
}

AudioClip makeClip(std::string name, std::vector<float> samples, int sampleRate) {
    AudioClip c;
    c.name = std::move(name);
    c.sampleRate = sampleRate;
    c.samples = std::move(samples);
    return c;
}

}  // namespace engine::synth
