#include "engine/backends/openal/al_output.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/backends/openal/al_buffers.h"
#include "engine/backends/openal/al_device.h"
#include "engine/core/log.h"

namespace engine::openal {

namespace {

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// The placement with bad values replaced; `bad` tells whether any was.
SourcePlacement checked(const SourcePlacement& p, const SourcePlacement& previous, bool& bad) {
    constexpr float kShortest = 0.01f;  /// world units
    SourcePlacement c;
    bad = !std::isfinite(p.blend) || !finite(p.position) || !(p.minDistance >= kShortest) ||
          !std::isfinite(p.minDistance) || !(p.maxDistance >= p.minDistance) || !std::isfinite(p.maxDistance);
    c.blend = std::clamp(finiteOr(p.blend, 0.f), 0.f, 1.f);
    c.position = finite(p.position) ? p.position : previous.position;
    c.minDistance =
        p.minDistance >= kShortest && std::isfinite(p.minDistance) ? p.minDistance : c.minDistance;
    c.maxDistance = std::isfinite(p.maxDistance) ? std::max(p.maxDistance, c.minDistance)
                                                 : std::max(c.maxDistance, c.minDistance);
    return c;
}

bool needsFlat(float blend) {
    return blend < 1.f;
}
bool needsSpatial(float blend) {
    return blend > 0.f;
}

}  // namespace

struct AlOutput::Impl {
    struct Source {
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.f;
        float pitch = 1.f;
        bool loop = false;
        SourcePlacement place;
        bool used = false;
        bool dirty = false;   // changed since the voices last heard of it
        bool warned = false;  // its bad placement has been logged
    };
    struct Voice {
        SourceId owner = 0;
        bool main = false;
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.f;
        double position = 0.0;  // seconds into the clip, kept in step with the device
        ALuint flat = 0;        // the listener-relative rendering; 0 when not sounding
        ALuint spatial = 0;     // the world-placed one
        bool onDevice() const { return flat || spatial; }
        ALuint first() const { return flat ? flat : spatial; }
    };

    const OutputTuning& tuning;
    AlDevice device;
    std::string deviceName;
    bool lost = false;  // had a device, lost it, trying to get it back
    float retryTimer = 0.f;
    bool simulatedLoss = false;
    float outage = 0.f;  // seconds a simulated loss still keeps the device away
    int reopens = 0;

    AlBuffers buffers;
    std::vector<ALuint> idleSources;
    std::vector<Source> sources;  // by id - 1
    std::vector<uint32_t> freeSources;
    std::vector<uint32_t> dirtySources;
    std::vector<Voice> voices;
    float master = 1.f;
    ListenerPose listener;
    bool warnedListener = false;

    explicit Impl(const OutputTuning& t) : tuning(t) { reserve(); }

    void reserve() {
        const size_t most = size_t(std::max(tuning.maxVoices, 1));
        voices.reserve(most + 1);
        idleSources.reserve(2 * most + 2);
    }

    bool audible() const { return device.live() && !lost; }

    Source* find(SourceId id) {
        return id >= 1 && id <= sources.size() && sources[id - 1].used ? &sources[id - 1] : nullptr;
    }
    const Source* find(SourceId id) const { return const_cast<Impl*>(this)->find(id); }

    void markDirty(SourceId id, Source& s) {
        if (s.dirty) return;
        s.dirty = true;
        dirtySources.push_back(id);
    }

    float gainOf(const Voice& v, const Source& s) const {
        return std::clamp(s.volume * v.volumeScale, 0.f, 2.f);
    }
    float pitchOf(const Source& s) const { return std::clamp(s.pitch, tuning.minPitch, tuning.maxPitch); }
    bool loops(const Voice& v, const Source* s) const { return v.main && s && s->loop; }

    // Deletes what the context holds, then the device. Voices keep their clip and position, so they can
    // start again on another device.
    void dropDevice() {
        if (device.live()) {
            for (Voice& v : voices) releaseAl(v);
            for (ALuint s : idleSources) alDeleteSources(1, &s);
            buffers.releaseAll();
        } else {
            buffers.forgetAll();
        }
        for (Voice& v : voices) v.flat = v.spatial = 0;
        idleSources.clear();
        device.close();
    }

    void releaseAl(Voice& v) {
        for (ALuint* part : {&v.flat, &v.spatial}) {
            if (!*part) continue;
            alSourceStop(*part);
            alSourcei(*part, AL_BUFFER, 0);
            idleSources.push_back(*part);
            *part = 0;
        }
    }

    ALuint acquire() {
        if (idleSources.empty()) {
            ALuint s = 0;
            alGetError();
            alGenSources(1, &s);
            if (alGetError() != AL_NO_ERROR || !s) return 0;
            return s;
        }
        const ALuint s = idleSources.back();
        idleSources.pop_back();
        return s;
    }

    void applyParts(const Voice& v, const Source& s) {
        const float gain = gainOf(v, s), pitch = pitchOf(s), blend = s.place.blend;
        const ALint looping = loops(v, &s) ? AL_TRUE : AL_FALSE;
        if (v.flat) {
            alSourcef(v.flat, AL_GAIN, gain * (1.f - blend));
            alSourcef(v.flat, AL_PITCH, pitch);
            alSourcei(v.flat, AL_LOOPING, looping);
        }
        if (v.spatial) {
            const Vec3 p = toAl(s.place.position);
            alSourcef(v.spatial, AL_GAIN, gain * blend);
            alSourcef(v.spatial, AL_PITCH, pitch);
            alSourcei(v.spatial, AL_LOOPING, looping);
            alSource3f(v.spatial, AL_POSITION, p.x, p.y, p.z);
            alSourcef(v.spatial, AL_REFERENCE_DISTANCE, s.place.minDistance);
            alSourcef(v.spatial, AL_MAX_DISTANCE, s.place.maxDistance);
            alSourcef(v.spatial, AL_ROLLOFF_FACTOR, std::max(finiteOr(tuning.rolloff, 1.f), 0.f));
        }
    }

    // Gives the voice its device sources, playing from its position; it stays silent if that fails.
    void startAl(Voice& v) {
        const Source* s = find(v.owner);
        if (!audible() || !s) return;
        const double length = double(v.clip->length());
        if (loops(v, s) && length > 0.0) v.position = std::fmod(v.position, length);
        if (v.position >= length) return;  // ran out while there was no device
        const ALuint buffer = buffers.bufferFor(v.clip);
        if (!buffer) return;
        if (needsFlat(s->place.blend) && !(v.flat = acquire())) return;
        if (needsSpatial(s->place.blend) && !(v.spatial = acquire())) return releaseAl(v);
        ALuint parts[2];
        ALsizei n = 0;
        for (ALuint part : {v.flat, v.spatial}) {
            if (!part) continue;
            const bool flat = part == v.flat;
            alSourcei(part, AL_SOURCE_RELATIVE, flat ? AL_TRUE : AL_FALSE);
            if (flat) alSource3f(part, AL_POSITION, 0.f, 0.f, 0.f);
            if (flat) alSourcef(part, AL_ROLLOFF_FACTOR, 0.f);
            alSourcei(part, AL_BUFFER, ALint(buffer));
            if (v.position > 0.0) alSourcef(part, AL_SEC_OFFSET, float(v.position));
            parts[n++] = part;
        }
        applyParts(v, *s);
#ifdef __EMSCRIPTEN__
        for (int i = 0; i < n; ++i) alSourcePlay(parts[i]);  // emscripten's alSourcePlayv throws
#else
        alSourcePlayv(n, parts);  // together, so that a blended voice's two halves stay aligned
#endif
        alGetError();
    }

    void startVoice(SourceId owner, bool main, std::shared_ptr<const AudioClip> clip, float scale) {
        if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return;
        if (int(voices.size()) >= std::max(tuning.maxVoices, 1)) {
            auto victim = std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.main; });
            if (victim == voices.end()) victim = voices.begin();
            releaseAl(*victim);
            voices.erase(victim);
        }
        Voice& v = voices.emplace_back();
        v.owner = owner;
        v.main = main;
        v.clip = std::move(clip);
        v.volumeScale = std::max(finiteOr(scale, 1.f), 0.f);
        startAl(v);
    }

    void stopVoices(SourceId owner, bool mainOnly) {
        std::erase_if(voices, [&](Voice& v) {
            if (v.owner != owner || (mainOnly && !v.main)) return false;
            releaseAl(v);
            return true;
        });
    }

    // A change of blend may call for the other rendering: the voice starts again where it is.
    void refresh(Voice& v, const Source& s) {
        if (!v.onDevice()) return;
        if (bool(v.flat) != needsFlat(s.place.blend) || bool(v.spatial) != needsSpatial(s.place.blend)) {
            releaseAl(v);
            startAl(v);
        } else {
            applyParts(v, s);
        }
    }

    bool finished(const Voice& v) const {
        if (v.onDevice()) {
            ALint state = AL_STOPPED;
            alGetSourcei(v.first(), AL_SOURCE_STATE, &state);
            return state != AL_PLAYING && state != AL_PAUSED;
        }
        return !loops(v, find(v.owner)) && v.position >= double(v.clip->length());
    }

    void loseDevice() {
        log::warning("sound: the audio device went away; trying to reopen it");
        for (Voice& v : voices) releaseAl(v);
        if (!device.canReopen()) dropDevice();
        lost = true;
        retryTimer = tuning.reconnectInterval;  // the first try at once: often another device took over
    }

    void tryReconnect(float dt) {
        retryTimer += dt;
        if (retryTimer < tuning.reconnectInterval) return;
        retryTimer = 0.f;
        if (outage > 0.f) return;
        if (!(device.live() ? device.reopen(deviceName) : device.open(deviceName, true))) return;
        lost = false;
        ++reopens;
        log::info("sound: audio device reopened");
        device.configure(master, listener.position, listener.forward, listener.up);
        for (Voice& v : voices) startAl(v);
    }
};

AlOutput::AlOutput() : impl_(std::make_unique<Impl>(tuning_)) {}
AlOutput::~AlOutput() {
    close();
}

void AlOutput::setTuning(const OutputTuning& t) {
    tuning_ = t;
    impl_->reserve();
}

bool AlOutput::open(const std::string& deviceName) {
    close();
    Impl& d = *impl_;
    d.deviceName = deviceName;
    if (!d.device.open(deviceName, false)) return false;
    d.device.configure(d.master, d.listener.position, d.listener.forward, d.listener.up);
    return true;
}

void AlOutput::close() {
    Impl& d = *impl_;
    d.dropDevice();
    d.voices.clear();
    d.lost = false;
    d.simulatedLoss = false;
    d.outage = 0.f;
}

bool AlOutput::audible() const {
    return impl_->audible();
}

SourceId AlOutput::createSource() {
    Impl& d = *impl_;
    uint32_t index = 0;
    if (!d.freeSources.empty()) {
        index = d.freeSources.back();
        d.freeSources.pop_back();
    } else {
        index = uint32_t(d.sources.size());
        d.sources.emplace_back();
    }
    d.sources[index] = Impl::Source{};
    d.sources[index].used = true;
    return index + 1;
}

void AlOutput::destroySource(SourceId id) {
    Impl& d = *impl_;
    Impl::Source* s = d.find(id);
    if (!s) return;
    d.stopVoices(id, false);
    s->used = false;
    s->clip.reset();
    d.freeSources.push_back(id - 1);
}

void AlOutput::setClip(SourceId id, std::shared_ptr<const AudioClip> clip) {
    if (Impl::Source* s = impl_->find(id)) s->clip = std::move(clip);
}

void AlOutput::setVolume(SourceId id, float volume) {
    Impl::Source* s = impl_->find(id);
    const float v = std::clamp(finiteOr(volume, 0.f), 0.f, 1.f);
    if (!s || s->volume == v) return;
    s->volume = v;
    impl_->markDirty(id, *s);
}

void AlOutput::setPitch(SourceId id, float pitch) {
    Impl::Source* s = impl_->find(id);
    const float p = finiteOr(pitch, 1.f);
    if (!s || s->pitch == p) return;
    s->pitch = p;
    impl_->markDirty(id, *s);
}

void AlOutput::setLoop(SourceId id, bool loop) {
    Impl::Source* s = impl_->find(id);
    if (!s || s->loop == loop) return;
    s->loop = loop;
    impl_->markDirty(id, *s);
}

void AlOutput::setPlacement(SourceId id, const SourcePlacement& placement) {
    Impl::Source* s = impl_->find(id);
    if (!s) return;
    bool bad = false;
    const SourcePlacement c = checked(placement, s->place, bad);
    if (bad && !s->warned)
        log::warning("sound: a source's spatial blend, distances or position are not usable");
    s->warned = s->warned || bad;
    if (c.blend == s->place.blend && c.position == s->place.position &&
        c.minDistance == s->place.minDistance && c.maxDistance == s->place.maxDistance)
        return;
    s->place = c;
    impl_->markDirty(id, *s);
}

SourcePlacement AlOutput::placement(SourceId id) const {
    const Impl::Source* s = impl_->find(id);
    return s ? s->place : SourcePlacement{};
}

void AlOutput::play(SourceId id) {
    Impl::Source* s = impl_->find(id);
    if (!s) return;
    impl_->stopVoices(id, true);
    impl_->startVoice(id, true, s->clip, 1.f);
}

void AlOutput::playOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (impl_->find(id)) impl_->startVoice(id, false, std::move(clip), volumeScale);
}

void AlOutput::stop(SourceId id) {
    impl_->stopVoices(id, false);
}

bool AlOutput::isPlaying(SourceId id) const {
    for (const auto& v : impl_->voices)
        if (v.owner == id && v.main) return !impl_->finished(v);
    return false;
}

int AlOutput::voiceCount(SourceId id) const {
    int n = 0;
    for (const auto& v : impl_->voices) n += v.owner == id && !impl_->finished(v);
    return n;
}

float AlOutput::playbackPosition(SourceId id) const {
    for (const auto& v : impl_->voices)
        if (v.owner == id && v.main) return impl_->finished(v) ? 0.f : float(v.position);
    return 0.f;
}

void AlOutput::setMasterVolume(float volume) {
    impl_->master = std::clamp(finiteOr(volume, 1.f), 0.f, 1.f);
    if (impl_->device.live()) alListenerf(AL_GAIN, impl_->master);
}

void AlOutput::setListener(const ListenerPose& pose) {
    Impl& d = *impl_;
    const float f = glm::length(pose.forward), u = glm::length(pose.up);
    if (!finite(pose.position) || !(f > 1e-6f) || !(u > 1e-6f) || !std::isfinite(f) || !std::isfinite(u)) {
        if (!d.warnedListener) log::warning("sound: the listener's position or orientation is not usable");
        d.warnedListener = true;
        return;
    }
    const ListenerPose p{pose.position, pose.forward / f, pose.up / u};
    if (p.position == d.listener.position && p.forward == d.listener.forward && p.up == d.listener.up) return;
    d.listener = p;
    if (!d.device.live()) return;
    const Vec3 at = toAl(p.position), fw = toAl(p.forward), up = toAl(p.up);
    const ALfloat orientation[6] = {fw.x, fw.y, fw.z, up.x, up.y, up.z};
    alListener3f(AL_POSITION, at.x, at.y, at.z);
    alListenerfv(AL_ORIENTATION, orientation);
}

const ListenerPose& AlOutput::listener() const {
    return impl_->listener;
}

void AlOutput::update(float realSeconds) {
    Impl& d = *impl_;
    const float dt = std::max(finiteOr(realSeconds, 0.f), 0.f);

    // The device first: a disconnect stops every source, which must not read as the voices ending.
    if (d.audible() && (d.simulatedLoss || !d.device.connected())) d.loseDevice();
    d.simulatedLoss = false;
    d.outage = std::max(d.outage - dt, 0.f);

    for (Impl::Voice& v : d.voices) {
        const Impl::Source* s = d.find(v.owner);
        const double length = double(v.clip->length());
        v.position += double(dt) * (s ? d.pitchOf(*s) : 1.f);
        if (d.loops(v, s) && length > 0.0) v.position = std::fmod(v.position, length);
        if (v.onDevice()) {  // the device's own position wins over the estimate
            ALfloat offset = 0.f;
            alGetSourcef(v.first(), AL_SEC_OFFSET, &offset);
            ALint state = AL_STOPPED;
            alGetSourcei(v.first(), AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) v.position = offset;
        }
    }
    std::erase_if(d.voices, [&](Impl::Voice& v) {
        if (!d.finished(v)) return false;
        d.releaseAl(v);
        return true;
    });

    if (d.lost) d.tryReconnect(dt);

    if (!d.dirtySources.empty()) {
        for (Impl::Voice& v : d.voices)
            if (const Impl::Source* s = d.find(v.owner); s && s->dirty) d.refresh(v, *s);
        for (uint32_t id : d.dirtySources)
            if (Impl::Source* s = d.find(id)) s->dirty = false;
        d.dirtySources.clear();
    }
    if (d.device.live()) d.buffers.releaseUnused();
}

void AlOutput::simulateDeviceLoss(float outageSeconds) {
    Impl& d = *impl_;
    for (const Impl::Voice& v : d.voices)
        for (ALuint part : {v.flat, v.spatial})
            if (part) alSourceStop(part);
    d.simulatedLoss = true;
    d.outage = std::max(finiteOr(outageSeconds, 0.f), 0.f);
}

OutputStats AlOutput::stats() const {
    const Impl& d = *impl_;
    OutputStats s;
    s.voices = int(d.voices.size());
    s.reopens = d.reopens;
    for (const Impl::Voice& v : d.voices) {
        if (!v.onDevice()) continue;
        bool playing = true;
        for (ALuint part : {v.flat, v.spatial}) {
            if (!part) continue;
            ALint state = AL_STOPPED;
            alGetSourcei(part, AL_SOURCE_STATE, &state);
            playing = playing && state == AL_PLAYING;
        }
        s.deviceVoices += playing;
    }
    return s;
}

}  // namespace engine::openal
