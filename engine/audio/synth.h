#pragma once
// A small sound synthesizer for the built-in sounds: oscillators, an ADSR envelope, pitch sweeps, a
// one-pole low-pass and mixing, all into mono float samples.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::synth {

inline constexpr int kSampleRate = 44100;  /// samples a second

enum class Wave : uint8_t { Sine, Square, Saw, Triangle, Noise };

/// Attack, decay and release in seconds; sustain is a level 0..1. A tone shorter than attack + decay +
/// release has the three shortened in proportion.
struct Envelope {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.1f;
};

struct Tone {
    Wave wave = Wave::Sine;
    float frequency = 440.0f;   /// Hz at the start
    float endFrequency = 0.0f;  /// Hz at the end, reached exponentially; 0 holds the start frequency
    float duration = 0.25f;     /// seconds, release included
    float volume = 0.5f;        // peak amplitude 0..1
    Envelope envelope;
    float lowPass = 0.0f;  /// Hz, cut-off of a one-pole low-pass; 0 for none
    float duty = 0.5f;     // share of each square-wave period spent high
    uint32_t seed = 1;     // noise; the same seed gives the same samples
};

/// Envelope level at time t (seconds) of a tone lasting `duration` seconds.
float envelopeAt(const Envelope& env, float duration, float t);

/// The tone's samples; bad values (NaN, negative durations or frequencies) give silence or are clamped.
std::vector<float> render(const Tone& tone, int sampleRate = kSampleRate);

/// Adds `sound` times `gain` into `into` from `atSeconds` on, growing `into` as needed.
void mix(std::vector<float>& into, const std::vector<float>& sound, float atSeconds, float gain = 1.0f,
         int sampleRate = kSampleRate);

/// One-pole low-pass in place.
void lowPass(std::vector<float>& samples, float cutoffHz, int sampleRate = kSampleRate);

/// Scales so that the largest magnitude equals `peak` (silence stays silent).
void normalize(std::vector<float>& samples, float peak = 0.9f);

/// Clamps every sample into -1..1.
void clip(std::vector<float>& samples);

AudioClip makeClip(std::string name, std::vector<float> samples, int sampleRate = kSampleRate);

}  // namespace engine::synth
