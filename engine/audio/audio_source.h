#pragma once
// A sound source: one main voice (play, stop, loop) plus any number of one-shots playing over it.
// Playback positions advance on the data side in real time times the pitch, so headless runs know what
// is audible; the sound backend mirrors the voices.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/object/component.h"

namespace engine {

class AudioSource : public ComponentOf<AudioSource> {
public:
    /// voices a one-shot finds playing at most: a further one stops the oldest
    static constexpr std::size_t kMaxVoices = 32;

    /// Holds room for its voices from the start, and so does a copy (a pooled object's source made at
    /// load): playing allocates nothing.
    AudioSource() { voices_.reserve(kVoiceRoom); }
    AudioSource(const AudioSource& other);

    std::shared_ptr<const AudioClip> clip;
    /// 0..1
    float volume = 1;
    /// playback speed; 0.5 plays an octave lower
    float pitch = 1;
    bool loop = false;
    bool playOnEnable = false;
    /// 0 is heard everywhere alike (music, interface sounds); 1 fades with distance from the listener
    float spatialBlend = 0;
    /// world units from the listener within which a positional sound plays at full volume
    float minDistance = 10;
    /// world units beyond which it fades no further
    float maxDistance = 150;

    struct Voice {
        uint32_t id;
        std::shared_ptr<const AudioClip> clip;
        /// seconds into the clip
        float position;
        float volumeScale;
        bool main;
    };

    /// Neither play nor playOneShot does anything on a source that is disabled or on an inactive object.
    void play();
    void playOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale = 1.f);
    /// Stops the main voice and every one-shot.
    void stop();
    /// The main voice plays (one-shots do not count, as players expect of a source's state).
    bool isPlaying() const;
    const std::vector<Voice>& voices() const { return voices_; }

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    /// play() adds the main voice even to a full set
    static constexpr std::size_t kVoiceRoom = kMaxVoices + 1;

    std::vector<Voice> voices_;
    uint32_t nextVoiceId_ = 1;
};

}  // namespace engine
