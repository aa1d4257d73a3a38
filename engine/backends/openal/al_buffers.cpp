/*
 * Converts clips to 16-bit samples and caches one OpenAL buffer for each, keyed by the clip's
 * address. An entry holds its clip weakly, so caching does not keep the clip alive, and a sweep
 * deletes the buffers of expired ones.
 */
#include "engine/backends/openal/al_buffers.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine::openal {

void toPcm16(const std::vector<float>& samples, std::vector<int16_t>& out) {
    out.resize(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // Infinities become silence as well as NaN, which a clamp alone would let through. The
        // scale is symmetric: -1 gives -32767, and 0.5 gives 16383.5, rounded to 16384.
        const float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.f, 1.f) : 0.f;
        out[i] = int16_t(std::lround(s * 32767.f));
    }
}

std::vector<int16_t> toPcm16(const std::vector<float>& samples) {
    std::vector<int16_t> out;
    toPcm16(samples, out);
    return out;
}

uint32_t AlBuffers::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return 0;
    auto it = entries_.find(clip.get());
    if (it != entries_.end()) {
        // The same address may now hold another clip; only a live weak pointer to this one counts.
        if (it->second.clip.lock() == clip && it->second.samples == clip->samples.size())
            return it->second.buffer;
        // Either another clip now lives at this address or the sample count has changed, so the
        // old buffer is replaced.
        ALuint old = it->second.buffer;
        alDeleteBuffers(1, &old);
        entries_.erase(it);
    }
    toPcm16(clip->samples, pcm_);
    ALuint buffer = 0;
    // Clears an error left by earlier calls, which the check below would otherwise blame on this
    // buffer.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR || !buffer) return 0;
    alBufferData(buffer, AL_FORMAT_MONO16, pcm_.data(), ALsizei(pcm_.size() * sizeof(int16_t)),
                 clip->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        log::error("sound: the device refused the samples of \"" + clip->name + "\"");
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    entries_[clip.get()] = {clip, buffer, clip->samples.size()};
    return buffer;
}

void AlBuffers::releaseUnused() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.clip.expired()) {
            ALuint b = it->second.buffer;
            alDeleteBuffers(1, &b);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void AlBuffers::releaseAll() {
    for (auto& [clip, entry] : entries_) {
        ALuint b = entry.buffer;
        alDeleteBuffers(1, &b);
    }
    entries_.clear();
}

}  // namespace engine::openal
