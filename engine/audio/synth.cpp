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

uint32_t nextNoise(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

float oscillator(Wave wave, double phase, float duty, uint32_t& noise) {
    switch (wave) {
        case Wave::Sine:
            return float(std::sin(kTwoPi * phase));
        case Wave::Square:
            return phase < duty ? 1.0f : -1.0f;
        case Wave::Saw:
            return float(2.0 * phase - 1.0);
        case Wave::Triangle:
            return float(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
        case Wave::Noise:
            return float(nextNoise(noise) >> 8) / float(1u << 23) - 1.0f;
    }
    return 0.0f;
}

}  // namespace

float envelopeAt(const Envelope& env, float duration, float t) {
    float a = std::max(finiteOr(env.attack, 0.0f), 0.0f);
    float d = std::max(finiteOr(env.decay, 0.0f), 0.0f);
    float r = std::max(finiteOr(env.release, 0.0f), 0.0f);
    const float sustain = std::clamp(finiteOr(env.sustain, 0.0f), 0.0f, 1.0f);
    if (!(duration > 0.0f) || t < 0.0f || t > duration) return 0.0f;
    const float phases = a + d + r;
    if (phases > duration) {
        const float k = duration / phases;
        a *= k, d *= k, r *= k;
    }
    // The release starts from whatever level the tone has reached at that moment.
    const auto level = [&](float time) {
        if (time < a) return time / a;
        if (time < a + d) return 1.0f + (sustain - 1.0f) * (time - a) / d;
        return sustain;
    };
    const float releaseStart = duration - r;
    if (t < releaseStart || r <= 0.0f) return level(t);
    return level(releaseStart) * (1.0f - (t - releaseStart) / r);
}

std::vector<float> render(const Tone& tone, int sampleRate) {
    std::vector<float> out;
    const float duration = finiteOr(tone.duration, 0.0f);
    if (sampleRate <= 0 || !(duration > 0.0f)) return out;
    const size_t count = size_t(std::ceil(double(duration) * sampleRate));
    out.resize(count);
    const double nyquist = sampleRate * 0.5;
    const double f0 = std::clamp(double(finiteOr(tone.frequency, 0.0f)), 0.0, nyquist);
    const double f1raw = double(finiteOr(tone.endFrequency, 0.0f));
    const double f1 = f1raw > 0.0 ? std::clamp(f1raw, 1e-3, nyquist) : f0;
    const bool sweep = f1 != f0 && f0 > 0.0;
    const float volume = std::clamp(finiteOr(tone.volume, 0.0f), 0.0f, 1.0f);
    const float duty = std::clamp(finiteOr(tone.duty, 0.5f), 0.01f, 0.99f);
    uint32_t noise = tone.seed ? tone.seed : 1;
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / sampleRate;
        out[i] = oscillator(tone.wave, phase, duty, noise) * volume *
                 envelopeAt(tone.envelope, duration, float(t));
        const double f = sweep ? f0 * std::pow(f1 / f0, t / duration) : f0;
        phase += f / sampleRate;
        phase -= std::floor(phase);
    }
    if (tone.lowPass > 0.0f) lowPass(out, tone.lowPass, sampleRate);
    return out;
}

void mix(std::vector<float>& into, const std::vector<float>& sound, float atSeconds, float gain,
         int sampleRate) {
    if (sound.empty() || sampleRate <= 0 || !std::isfinite(atSeconds) || !std::isfinite(gain)) return;
    const size_t start = size_t(std::max(0.0, std::round(double(atSeconds) * sampleRate)));
    if (into.size() < start + sound.size()) into.resize(start + sound.size(), 0.0f);
    for (size_t i = 0; i < sound.size(); ++i) into[start + i] += sound[i] * gain;
}

void lowPass(std::vector<float>& samples, float cutoffHz, int sampleRate) {
    if (!(cutoffHz > 0.0f) || sampleRate <= 0) return;
    const double dt = 1.0 / sampleRate;
    const double rc = 1.0 / (kTwoPi * cutoffHz);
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
    if (largest <= 0.0f || !std::isfinite(largest) || !std::isfinite(peak)) return;
    const float k = peak / largest;
    for (float& s : samples) s *= k;
}

void clip(std::vector<float>& samples) {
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
