/*
 * Holds the voices a source is sounding and ages them once per update. Enabling may start the main
 * voice, play and playOneShot append to the list, and update drops what has run out; disabling or
 * stopping empties it. Voices are only ever appended, so the front one is the oldest.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/object/world.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf(other),
      clip(other.clip),
      volume(other.volume),
      pitch(other.pitch),
      loop(other.loop),
      playOnEnable(other.playOnEnable),
      spatialBlend(other.spatialBlend),
      minDistance(other.minDistance),
      maxDistance(other.maxDistance),
      nextVoiceId_(other.nextVoiceId_) {
    // Assigning into reserved storage keeps the spare room; copying the vector in the initializer
    // list would give capacity only for the voices present.
    voices_.reserve(std::max(kVoiceRoom, other.voices_.size()));
    voices_ = other.voices_;
}

void AudioSource::play() {
    // an inactive source plays nothing, now or when it comes back
    if (!isActiveAndEnabled()) return;
    // One-shots go on sounding. A null clip still ends the old main voice.
    std::erase_if(voices_, [](const Voice& v) { return v.main; });
    if (!clip) return;
    voices_.push_back({nextVoiceId_++, clip, 0.f, 1.f, true});
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> shot, float volumeScale) {
    if (!shot || !isActiveAndEnabled()) return;
    if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());  // a burst of shots keeps the newest
    voices_.push_back({nextVoiceId_++, std::move(shot), 0.f, volumeScale, false});
}

void AudioSource::stop() {
    voices_.clear();
}

bool AudioSource::isPlaying() const {
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.main; });
}

void AudioSource::onEnable() {
    if (playOnEnable) play();
}

void AudioSource::onDisable() {
    voices_.clear();
}

void AudioSource::update() {
    // A negative pitch counts as 0, so a voice then holds its position.
    const float advance = time().unscaledDeltaTime() * std::max(pitch, 0.f);
    for (auto& v : voices_) v.position += advance;
    std::erase_if(voices_, [&](const Voice& v) {
        const float len = v.clip->length();
        if (v.main && loop) return false;
        return v.position >= len;
    });
    for (auto& v : voices_)
        if (v.main && loop && v.clip->length() > 0) v.position = std::fmod(v.position, v.clip->length());
}

}  // namespace engine
