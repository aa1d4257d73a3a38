#include "engine/backends/openal/al_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "engine/backends/openal/al_buffers.h"
#include "engine/core/log.h"

namespace engine::openal {

namespace {

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

struct AlOutput::Impl {
    struct Source {
        std::shared_ptr<const AudioClip> clip;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool loop = false;
    };
    struct Voice {
        SourceId owner = 0;
        bool main = false;
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.0f;
        double position = 0.0;  // seconds into the clip, kept in step with the device
        ALuint al = 0;          // 0 while silent
        uint64_t started = 0;
    };

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool detectsDisconnect = false;
    bool lost = false;  // had a device, lost it, trying to get it back
    float retryTimer = 0.0f;
    std::string deviceName;

    AlBuffers buffers;
    std::vector<ALuint> idleSources;
    std::unordered_map<SourceId, Source> sources;
    std::vector<Voice> voices;
    SourceId nextSource = 1;
    uint64_t startCounter = 0;
    float master = 1.0f;

    bool openDevice(bool quiet) {
        device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
        if (!device) {
            if (!quiet) log::warning("sound: no audio device, running silent");
            return false;
        }
        context = alcCreateContext(device, nullptr);
        if (!context || !alcMakeContextCurrent(context)) {
            if (!quiet) log::warning("sound: the audio device gave no context, running silent");
            closeDevice();
            return false;
        }
        detectsDisconnect = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
        alListenerf(AL_GAIN, master);
        alGetError();
        return true;
    }

    // Voices keep their clip and position, so they can start again on a new device.
    void closeDevice() {
        if (context) {
            for (ALuint s : idleSources) alDeleteSources(1, &s);
            for (Voice& v : voices)
                if (v.al) alDeleteSources(1, &v.al);
            buffers.releaseAll();
        } else {
            buffers.forgetAll();
        }
        for (Voice& v : voices) v.al = 0;
        idleSources.clear();
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
    }

    float gainOf(const Voice& v) const {
        auto it = sources.find(v.owner);
        const float volume = it != sources.end() ? it->second.volume : 1.0f;
        return std::clamp(volume * v.volumeScale, 0.0f, 2.0f);
    }
    float pitchOf(SourceId owner, const OutputTuning& t) const {
        auto it = sources.find(owner);
        return std::clamp(it != sources.end() ? it->second.pitch : 1.0f, t.minPitch, t.maxPitch);
    }
    bool loops(const Voice& v) const {
        auto it = sources.find(v.owner);
        return v.main && it != sources.end() && it->second.loop;
    }

    void releaseAl(Voice& v) {
        if (!v.al) return;
        alSourceStop(v.al);
        alSourcei(v.al, AL_BUFFER, 0);
        idleSources.push_back(v.al);
        v.al = 0;
    }

    // Gives the voice a device source playing from its position; it stays silent if that fails.
    void startAl(Voice& v, const OutputTuning& t) {
        if (!context) return;
        const ALuint buffer = buffers.bufferFor(v.clip);
        if (!buffer) return;
        if (idleSources.empty()) {
            ALuint s = 0;
            alGetError();
            alGenSources(1, &s);
            if (alGetError() != AL_NO_ERROR || !s) return;
            idleSources.push_back(s);
        }
        v.al = idleSources.back();
        idleSources.pop_back();
        alSourcei(v.al, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.al, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcei(v.al, AL_BUFFER, ALint(buffer));
        alSourcei(v.al, AL_LOOPING, loops(v) ? AL_TRUE : AL_FALSE);
        alSourcef(v.al, AL_GAIN, gainOf(v));
        alSourcef(v.al, AL_PITCH, pitchOf(v.owner, t));
        if (v.position > 0.0) alSourcef(v.al, AL_SEC_OFFSET, float(v.position));
        alSourcePlay(v.al);
        alGetError();
    }

    void startVoice(SourceId owner, bool main, std::shared_ptr<const AudioClip> clip, float scale,
                    const OutputTuning& t) {
        if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return;
        if (int(voices.size()) >= std::max(t.maxVoices, 1)) {
            auto victim = std::find_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.main; });
            if (victim == voices.end()) victim = voices.begin();
            releaseAl(*victim);
            voices.erase(victim);
        }
        Voice v;
        v.owner = owner;
        v.main = main;
        v.clip = std::move(clip);
        v.volumeScale = std::max(finiteOr(scale, 1.0f), 0.0f);
        v.started = ++startCounter;
        startAl(v, t);
        voices.push_back(std::move(v));
    }

    void stopVoices(SourceId owner, bool mainOnly) {
        std::erase_if(voices, [&](Voice& v) {
            if (v.owner != owner || (mainOnly && !v.main)) return false;
            releaseAl(v);
            return true;
        });
    }

    void refresh(SourceId owner, const OutputTuning& t) {
        for (Voice& v : voices) {
            if (v.owner != owner || !v.al) continue;
            alSourcef(v.al, AL_GAIN, gainOf(v));
            alSourcef(v.al, AL_PITCH, pitchOf(owner, t));
            alSourcei(v.al, AL_LOOPING, loops(v) ? AL_TRUE : AL_FALSE);
        }
    }

    bool finished(const Voice& v) const {
        if (v.al) {
            ALint state = AL_STOPPED;
            alGetSourcei(v.al, AL_SOURCE_STATE, &state);
            return state == AL_STOPPED;
        }
        return !loops(v) && v.position >= double(v.clip->length());
    }
};

AlOutput::AlOutput() : impl_(std::make_unique<Impl>()) {}
AlOutput::~AlOutput() {
    close();
}

bool AlOutput::open(const std::string& deviceName) {
    close();
    impl_->deviceName = deviceName;
    impl_->lost = false;
    return impl_->openDevice(false);
}

void AlOutput::close() {
    Impl& d = *impl_;
    for (auto& v : d.voices) d.releaseAl(v);
    d.voices.clear();
    d.closeDevice();
    d.lost = false;
}

bool AlOutput::audible() const {
    return impl_->context != nullptr;
}

SourceId AlOutput::createSource() {
    const SourceId id = impl_->nextSource++;
    impl_->sources.emplace(id, Impl::Source{});
    return id;
}

void AlOutput::destroySource(SourceId id) {
    impl_->stopVoices(id, false);
    impl_->sources.erase(id);
}

void AlOutput::setClip(SourceId id, std::shared_ptr<const AudioClip> clip) {
    auto it = impl_->sources.find(id);
    if (it != impl_->sources.end()) it->second.clip = std::move(clip);
}

void AlOutput::setVolume(SourceId id, float volume) {
    auto it = impl_->sources.find(id);
    if (it == impl_->sources.end()) return;
    it->second.volume = std::clamp(finiteOr(volume, 0.0f), 0.0f, 1.0f);
    impl_->refresh(id, tuning_);
}

void AlOutput::setPitch(SourceId id, float pitch) {
    auto it = impl_->sources.find(id);
    if (it == impl_->sources.end()) return;
    it->second.pitch = finiteOr(pitch, 1.0f);
    impl_->refresh(id, tuning_);
}

void AlOutput::setLoop(SourceId id, bool loop) {
    auto it = impl_->sources.find(id);
    if (it == impl_->sources.end() || it->second.loop == loop) return;
    it->second.loop = loop;
    impl_->refresh(id, tuning_);
}

void AlOutput::play(SourceId id) {
    auto it = impl_->sources.find(id);
    if (it == impl_->sources.end()) return;
    impl_->stopVoices(id, true);
    impl_->startVoice(id, true, it->second.clip, 1.0f, tuning_);
}

void AlOutput::playOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (impl_->sources.count(id)) impl_->startVoice(id, false, std::move(clip), volumeScale, tuning_);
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

void AlOutput::setMasterVolume(float volume) {
    impl_->master = std::clamp(finiteOr(volume, 1.0f), 0.0f, 1.0f);
    if (impl_->context) alListenerf(AL_GAIN, impl_->master);
}

void AlOutput::update(float realSeconds) {
    Impl& d = *impl_;
    const float dt = std::max(finiteOr(realSeconds, 0.0f), 0.0f);

    for (Impl::Voice& v : d.voices) {
        const double length = double(v.clip->length());
        v.position += double(dt) * d.pitchOf(v.owner, tuning_);
        if (d.loops(v) && length > 0.0) v.position = std::fmod(v.position, length);
        if (v.al) {  // the device's own position wins over the estimate
            ALfloat offset = 0.0f;
            alGetSourcef(v.al, AL_SEC_OFFSET, &offset);
            ALint state = AL_STOPPED;
            alGetSourcei(v.al, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) v.position = offset;
        }
    }
    std::erase_if(d.voices, [&](Impl::Voice& v) {
        if (!d.finished(v)) return false;
        d.releaseAl(v);
        return true;
    });
    if (d.context) d.buffers.releaseUnused();

    if (d.context && d.detectsDisconnect) {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(d.device, ALC_CONNECTED, 1, &connected);
        if (!connected) {
            log::warning("sound: the audio device went away; trying to reopen it");
            d.closeDevice();
            d.lost = true;
            d.retryTimer = 0.0f;
        }
    }
    if (d.lost) {
        d.retryTimer += dt;
        if (d.retryTimer >= tuning_.reconnectInterval) {
            d.retryTimer = 0.0f;
            if (d.openDevice(true)) {
                d.lost = false;
                log::info("sound: audio device reopened");
                for (Impl::Voice& v : d.voices) d.startAl(v, tuning_);
            }
        }
    }
}

}  // namespace engine::openal
