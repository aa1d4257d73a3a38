/*
 * Keeps the logical sources and the voices sounding on them, and gives each voice one or two
 * device sources while a device is attached. A voice always has a position in its clip: a clock
 * moves it on, and the device's own offset replaces the estimate while it plays, so voices can
 * leave a device and later resume in place. Starting a voice announces it before it plays; later
 * changes wait in a dirty list until pushed. Released device sources go to an idle pool for reuse,
 * and deleting them needs a live context.
 */
#include "engine/backends/openal/al_voices.h"

#include <algorithm>
#include <cmath>

#include <string>

#include "engine/backends/openal/al_device.h"
#include "engine/core/log.h"

#ifndef __EMSCRIPTEN__
#include <AL/alc.h>
#include <AL/alext.h>  // emscripten's Web Audio OpenAL has no extensions header
#endif

namespace engine::openal {

namespace {

/// Has a new source resample with the library's best resampler (OpenAL Soft lists them from the cheapest
/// to the finest: a windowed sinc last). The default linear one leaves images of a slowed sound's
/// spectrum, as at the quarter pitch of the slow motion, around multiples of the slowed rate.
void resampleFinely(ALuint source) {
#ifdef AL_SOURCE_RESAMPLER_SOFT
    // The choice is remembered for the current context and made again when another becomes
    // current, as resampler indices belong to the library's list there.
    static const ALCcontext* checked = nullptr;
    static ALint best = -1;
    if (const ALCcontext* current = alcGetCurrentContext(); current != checked) {
        checked = current;
        best = -1;
        if (alIsExtensionPresent("AL_SOFT_source_resampler") == AL_TRUE) {
            // The last index is the count minus one; an empty list gives -1, which leaves the
            // default resampler in place.
            best = alGetInteger(AL_NUM_RESAMPLERS_SOFT) - 1;
            using NameFn = const ALchar*(AL_APIENTRY*)(ALenum, ALsizei);
            auto nameOf = reinterpret_cast<NameFn>(alGetProcAddress("alGetStringiSOFT"));
            const ALchar* name = best >= 0 && nameOf ? nameOf(AL_RESAMPLER_NAME_SOFT, best) : nullptr;
            log::info(std::string("sound: resampler ") + (name ? name : "default"));
        }
        alGetError();
    }
    if (best >= 0) alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, best);
#else
    (void)source;
#endif
}

// Blend 0 needs only the flat part, 1 only the spatial one, and 0.3 both.
bool needsFlat(float blend) {
    return blend < 1.f;
}
bool needsSpatial(float blend) {
    return blend > 0.f;
}

}  // namespace

void AlVoices::reserve() {
    // Each voice can hold two device sources, hence the doubled room: 64 voices reserve 65 voice
    // slots and 130 idle ones.
    const size_t most = size_t(std::max(tuning_.maxVoices, 1));
    voices_.reserve(most + 1);
    idleSources_.reserve(2 * most + 2);
    // logical sources are made as the scene's sources first sound, some in the middle of play
    sources_.reserve(kSourceRoom);
    freeSources_.reserve(kSourceRoom);
    dirtySources_.reserve(kSourceRoom);
}

SourceId AlVoices::createSource() {
    uint32_t index = 0;
    if (!freeSources_.empty()) {
        index = freeSources_.back();
        freeSources_.pop_back();
    } else {
        index = uint32_t(sources_.size());
        sources_.emplace_back();
    }
    // A reused slot is reset fully, so no volume, warning or dirty mark survives from its former
    // owner. Ids are the index plus one, which leaves 0 to mean no source. Growing the vector can
    // move the sources, so pointers from find must not be kept across this call.
    sources_[index] = Source{};
    sources_[index].used = true;
    return index + 1;
}

void AlVoices::destroySource(SourceId id) {
    Source* s = find(id);
    if (!s) return;
    // The voices go first; left alive, they would belong to whichever source is given this id
    // next.
    stop(id, false);
    s->used = false;
    s->clip.reset();
    freeSources_.push_back(id - 1);
}

AlVoices::Source* AlVoices::find(SourceId id) {
    return id >= 1 && id <= sources_.size() && sources_[id - 1].used ? &sources_[id - 1] : nullptr;
}

void AlVoices::markDirty(SourceId id, Source& s) {
    if (s.dirty) return;
    s.dirty = true;
    dirtySources_.push_back(id);
}

void AlVoices::play(SourceId id) {
    Source* s = find(id);
    if (!s) return;
    // Only the main voice is cut, and one-shots sound on. With no clip set, the old voice still
    // stops and nothing replaces it.
    stop(id, true);
    startVoice(id, true, s->clip, 1.f);
}

void AlVoices::playOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (find(id)) startVoice(id, false, std::move(clip), volumeScale);
}

void AlVoices::stop(SourceId id, bool mainOnly) {
    std::erase_if(voices_, [&](Voice& v) {
        if (v.owner != id || (mainOnly && !v.main)) return false;
        // The device sources must return to the pool before the voice is erased, or their names
        // would be lost.
        releaseAl(v);
        return true;
    });
}

void AlVoices::clear() {
    for (Voice& v : voices_) releaseAl(v);
    voices_.clear();
}

bool AlVoices::isPlaying(SourceId id) const {
    // A voice that has run out stays in the list until the next advance, so being found is not
    // enough.
    for (const Voice& v : voices_)
        if (v.owner == id && v.main) return !finished(v);
    return false;
}

int AlVoices::voiceCount(SourceId id) const {
    int n = 0;
    for (const Voice& v : voices_) n += v.owner == id && !finished(v);
    return n;
}

float AlVoices::playbackPosition(SourceId id) const {
    for (const Voice& v : voices_)
        if (v.owner == id && v.main) return finished(v) ? 0.f : float(v.position);
    return 0.f;
}

void AlVoices::attach() {
    // Set before the loop, because startAl does nothing while the flag is off.
    attached_ = true;
    for (Voice& v : voices_) startAl(v);
}

void AlVoices::detach() {
    for (Voice& v : voices_) releaseAl(v);
    attached_ = false;
}

void AlVoices::dropDeviceObjects(bool live) {
    if (live) {
        // Sources still in use join the idle list first, so the next loop deletes them all.
        // Buffers come last, since OpenAL refuses to delete one that a source still holds.
        for (Voice& v : voices_) releaseAl(v);
        for (ALuint s : idleSources_) alDeleteSources(1, &s);
        buffers_.releaseAll();
    } else {
        buffers_.forgetAll();
    }
    // Matters when the context is already gone: the names mean nothing then and must not be
    // reused.
    for (Voice& v : voices_) v.flat = v.spatial = 0;
    idleSources_.clear();
}

void AlVoices::stopDeviceSources() {
    for (const Voice& v : voices_)
        for (ALuint part : {v.flat, v.spatial})
            if (part) alSourceStop(part);
}

void AlVoices::advance(float realSeconds) {
    const double dt = double(realSeconds);
    for (Voice& v : voices_) {
        const Source* s = find(v.owner);
        const double length = double(v.clip->length());
        // The position counts clip seconds, so half a second at pitch 2 moves it by one. A looping
        // clip of 3 seconds wraps 3.5 to 0.5.
        v.position += dt * (s ? pitchOf(*s) : 1.f);
        if (loops(v, s) && length > 0.0) v.position = std::fmod(v.position, length);
        if (v.onDevice()) {  // the device's own position wins over the estimate
            // The offset is read before the state: if the source still plays afterwards, the
            // offset was taken while playing. A stopped source reports 0, which would throw the
            // voice back to its start.
            ALfloat offset = 0.f;
            alGetSourcef(v.first(), AL_SEC_OFFSET, &offset);
            ALint state = AL_STOPPED;
            alGetSourcei(v.first(), AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) v.position = offset;
        }
    }
    std::erase_if(voices_, [&](Voice& v) {
        if (!finished(v)) return false;
        releaseAl(v);
        return true;
    });
}

void AlVoices::pushChanges() {
    if (dirtySources_.empty()) return;
    for (Voice& v : voices_)
        if (const Source* s = find(v.owner); s && s->dirty) refresh(v, *s);
    // An id can be stale, or listed twice if its source was destroyed and the id given out again;
    // neither does harm here.
    for (uint32_t id : dirtySources_)
        if (Source* s = find(id)) s->dirty = false;
    dirtySources_.clear();
}

int AlVoices::deviceVoices() const {
    int n = 0;
    for (const Voice& v : voices_) {
        if (!v.onDevice()) continue;
        bool playing = true;
        for (ALuint part : {v.flat, v.spatial}) {
            if (!part) continue;
            ALint state = AL_STOPPED;
            alGetSourcei(part, AL_SOURCE_STATE, &state);
            playing = playing && state == AL_PLAYING;
        }
        n += playing;
    }
    return n;
}

float AlVoices::gainOf(const Voice& v, const Source& s) const {
    // The product is capped at 2: volume 0.8 with scale 3 gives 2.4, so 2.
    return std::clamp(s.volume * v.volumeScale, 0.f, 2.f);
}

float AlVoices::pitchOf(const Source& s) const {
    return std::clamp(s.pitch, tuning_.minPitch, tuning_.maxPitch);
}

// On a device the source's state decides; without one the clock does, and a looping voice then
// never ends.
bool AlVoices::finished(const Voice& v) const {
    if (v.onDevice()) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.first(), AL_SOURCE_STATE, &state);
        return state != AL_PLAYING && state != AL_PAUSED;
    }
    return !loops(v, find(v.owner)) && v.position >= double(v.clip->length());
}

void AlVoices::startVoice(SourceId owner, bool main, std::shared_ptr<const AudioClip> clip, float scale) {
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return;
    if (int(voices_.size()) >= std::max(tuning_.maxVoices, 1)) {
        // New voices are appended and erasing keeps the order, so the first match is the oldest
        // one-shot. If all are main voices, the oldest of those gives way.
        auto victim = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.main; });
        if (victim == voices_.end()) victim = voices_.begin();
        releaseAl(*victim);
        voices_.erase(victim);
    }
    Voice& v = voices_.emplace_back();
    v.owner = owner;
    v.main = main;
    v.clip = std::move(clip);
    v.volumeScale = std::isfinite(scale) ? std::max(scale, 0.f) : 1.f;
    // Samples count up to 1 because the upload clamps them there. The argument order matters: a
    // NaN sample comes out of min as NaN, and max then keeps the peak so far.
    for (float x : v.clip->samples) v.peak = std::max(v.peak, std::min(std::fabs(x), 1.f));
    // The voice is already in the list, so the limiter's peakSum includes it. The callback must
    // not add or remove voices, as v refers into the vector.
    if (joining_) joining_();
    startAl(v);
}

// The worst case, all peaks falling together: gains 0.5 and 1 with peaks 0.8 and 0.6 sum to 1.
// Distance and blend are not taken off.
float AlVoices::peakSum() const {
    float sum = 0.f;
    for (const Voice& v : voices_)
        if (const Source* s = find(v.owner)) sum += gainOf(v, *s) * v.peak;
    return sum;
}

// Gives the voice its device sources, playing from its position; it stays silent if that fails.
void AlVoices::startAl(Voice& v) {
    const Source* s = find(v.owner);
    if (!attached_ || !s) return;
    const double length = double(v.clip->length());
    if (loops(v, s) && length > 0.0) v.position = std::fmod(v.position, length);
    if (v.position >= length) return;  // ran out while there was no device
    const ALuint buffer = buffers_.bufferFor(v.clip);
    if (!buffer) return;
    if (needsFlat(s->place.blend) && !(v.flat = acquire())) return;
    // If the second source cannot be had, the first goes back, so a blended voice never plays as
    // one half.
    if (needsSpatial(s->place.blend) && !(v.spatial = acquire())) return releaseAl(v);
    ALuint parts[2];
    ALsizei n = 0;
    for (ALuint part : {v.flat, v.spatial}) {
        if (!part) continue;
        const bool flat = part == v.flat;
        // A pooled source may last have been a spatial one, so the flat part's position and
        // rolloff are set anew each time.
        alSourcei(part, AL_SOURCE_RELATIVE, flat ? AL_TRUE : AL_FALSE);
        if (flat) alSource3f(part, AL_POSITION, 0.f, 0.f, 0.f);
        if (flat) alSourcef(part, AL_ROLLOFF_FACTOR, 0.f);
        alSourcei(part, AL_BUFFER, ALint(buffer));
        if (v.position > 0.0) alSourcef(part, AL_SEC_OFFSET, float(v.position));
        parts[n++] = part;
    }
    // Gain, pitch and looping are set before playing, or a reused source would start with its last
    // voice's values.
    applyParts(v, *s);
#ifdef __EMSCRIPTEN__
    for (int i = 0; i < n; ++i) alSourcePlay(parts[i]);  // emscripten's alSourcePlayv throws
#else
    alSourcePlayv(n, parts);  // together, so that a blended voice's two halves stay aligned
#endif
    alGetError();
}

void AlVoices::releaseAl(Voice& v) {
    for (ALuint* part : {&v.flat, &v.spatial}) {
        if (!*part) continue;
        // OpenAL does not let a playing source change its buffer, so it stops first. Taking the
        // buffer off lets it be deleted once its clip is gone.
        alSourceStop(*part);
        alSourcei(*part, AL_BUFFER, 0);
        idleSources_.push_back(*part);
        *part = 0;
    }
}

ALuint AlVoices::acquire() {
    if (idleSources_.empty()) {
        ALuint s = 0;
        // Clears any older error, so that the check below speaks only for alGenSources, which
        // fails when the device has no more sources.
        alGetError();
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR || !s) return 0;
        resampleFinely(s);
        alGetError();
        return s;
    }
    const ALuint s = idleSources_.back();
    idleSources_.pop_back();
    return s;
}

void AlVoices::applyParts(const Voice& v, const Source& s) {
    // The crossfade is linear: gain 0.8 at blend 0.25 gives 0.6 flat and 0.2 spatial.
    const float gain = gainOf(v, s), pitch = pitchOf(s), blend = s.place.blend;
    const ALint looping = loops(v, &s) ? AL_TRUE : AL_FALSE;
    if (v.flat) {
        alSourcef(v.flat, AL_GAIN, gain * (1.f - blend));
        alSourcef(v.flat, AL_PITCH, pitch);
        alSourcei(v.flat, AL_LOOPING, looping);
    }
    if (v.spatial) {
        const Vec3 p = toAl(s.place.position);
        const float rolloff = std::isfinite(tuning_.rolloff) ? std::max(tuning_.rolloff, 0.f) : 1.f;
        alSourcef(v.spatial, AL_GAIN, gain * blend);
        alSourcef(v.spatial, AL_PITCH, pitch);
        alSourcei(v.spatial, AL_LOOPING, looping);
        alSource3f(v.spatial, AL_POSITION, p.x, p.y, p.z);
        alSourcef(v.spatial, AL_REFERENCE_DISTANCE, s.place.minDistance);
        alSourcef(v.spatial, AL_MAX_DISTANCE, s.place.maxDistance);
        alSourcef(v.spatial, AL_ROLLOFF_FACTOR, rolloff);
    }
}

// A change of blend may call for the other rendering: the voice starts again where it is.
void AlVoices::refresh(Voice& v, const Source& s) {
    // A voice without device sources needs nothing now; startAl reads the source's current
    // settings when it gets some.
    if (!v.onDevice()) return;
    if (bool(v.flat) != needsFlat(s.place.blend) || bool(v.spatial) != needsSpatial(s.place.blend)) {
        // Both parts restart even if only one is missing, since a part added to one already
        // playing would not be aligned with it.
        releaseAl(v);
        startAl(v);
    } else {
        applyParts(v, s);
    }
}

}  // namespace engine::openal
