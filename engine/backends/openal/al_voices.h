#pragma once
// What the output plays: its logical sources and their voices, each voice rendered as a listener-relative
// device source, a world-placed one or the blended pair of both. Voices keep their own clocks, so that
// without a device (or while it is away) they still end on time, and start again from where their clocks
// are once one plays them.

#include <AL/al.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/backends/openal/al_buffers.h"
#include "engine/backends/openal/al_output.h"

namespace engine::openal {

class AlVoices {
public:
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

    explicit AlVoices(const OutputTuning& tuning) : tuning_(tuning) { reserve(); }
    AlVoices(const AlVoices&) = delete;
    AlVoices& operator=(const AlVoices&) = delete;

    /// Room for the tuning's most voices, so that steady frames allocate nothing.
    void reserve();

    SourceId createSource();
    void destroySource(SourceId id);
    Source* find(SourceId id);
    const Source* find(SourceId id) const { return const_cast<AlVoices*>(this)->find(id); }
    /// The source's voices take its changes at the next pushChanges.
    void markDirty(SourceId id, Source& s);

    /// Starts the source's main voice from the beginning (restarting it if it plays).
    void play(SourceId id);
    void playOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale);
    /// Ends the main voice (`mainOnly`) or every voice of the source.
    void stop(SourceId id, bool mainOnly);
    void clear();

    bool isPlaying(SourceId id) const;
    int voiceCount(SourceId id) const;
    float playbackPosition(SourceId id) const;

    /// From now on voices sound on the current context; those still within their clips start where their
    /// clocks are.
    void attach();
    /// Voices go on by their clocks alone; their device sources are stopped and kept for reuse.
    void detach();
    /// Deletes the idle device sources and the buffers while the context is `live`, else only forgets
    /// them (their context has gone). Call after detach, before the context is destroyed.
    void dropDeviceObjects(bool live);
    /// Stops every device source as a disconnect does, leaving the voices as they are.
    void stopDeviceSources();

    /// Advances the clocks by real seconds (the device's own position wins) and ends finished voices.
    void advance(float realSeconds);
    /// Hands the frame's source changes to the voices playing.
    void pushChanges();
    /// Deletes buffers of clips no longer held.
    void releaseUnusedBuffers() { buffers_.releaseUnused(); }

    int voices() const { return int(voices_.size()); }
    /// The most the voices sounding now can reach together: each one's gain times its clip's peak.
    float peakSum() const;
    /// Called as each voice joins, before its device source plays: the master's limiter comes down first,
    /// so the device never mixes a block of a loud start at the old gain.
    void onVoiceJoining(std::function<void()> call) { joining_ = std::move(call); }
    /// Voices whose device sources all play.
    int deviceVoices() const;

private:
    struct Voice {
        SourceId owner = 0;
        bool main = false;
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.f;
        float peak = 0.f;       // the clip's largest sample, as a share of full scale
        double position = 0.0;  // seconds into the clip, kept in step with the device
        ALuint flat = 0;        // the listener-relative rendering; 0 when not sounding
        ALuint spatial = 0;     // the world-placed one
        bool onDevice() const { return flat || spatial; }
        ALuint first() const { return flat ? flat : spatial; }
    };

    float gainOf(const Voice& v, const Source& s) const;
    float pitchOf(const Source& s) const;
    bool loops(const Voice& v, const Source* s) const { return v.main && s && s->loop; }
    bool finished(const Voice& v) const;

    void startVoice(SourceId owner, bool main, std::shared_ptr<const AudioClip> clip, float scale);
    void startAl(Voice& v);
    void releaseAl(Voice& v);
    ALuint acquire();
    void applyParts(const Voice& v, const Source& s);
    void refresh(Voice& v, const Source& s);

    /// logical sources given room up front; more grow the lists once
    static constexpr std::size_t kSourceRoom = 256;

    const OutputTuning& tuning_;
    bool attached_ = false;  // a context plays the voices
    AlBuffers buffers_;
    std::vector<ALuint> idleSources_;
    std::vector<Source> sources_;  // by id - 1
    std::vector<uint32_t> freeSources_;
    std::vector<uint32_t> dirtySources_;
    std::vector<Voice> voices_;
    std::function<void()> joining_;
};

}  // namespace engine::openal
