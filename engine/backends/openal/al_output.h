#pragma once
// Sound output through OpenAL Soft. Logical sources each have a main voice (play, stop, loop) and any
// number of one-shots over it. Without a device it runs silent, keeping time on its own clock so that
// isPlaying still tells the truth, and looks for one every few seconds; a device that goes away is
// reopened. Either way, once a device plays, every voice still sounding starts where its clock says it is.
//
// Positional sound: a source's spatial blend crossfades two renderings of each voice, as a mixer blends a
// dry send with a spatialised one. At blend b the voice plays as a listener-relative device source (no
// direction, no fading) at gain (1 - b) and a world-placed one under the distance model at gain b, the two
// started together from the same offset so that they stay sample-aligned. Blend 0 and 1 need only one of
// them. Clips are mono, which is what OpenAL places in space.
//
// The output checks what it is given and owns the two halves: the voices (al_voices.h) and the device they
// play on (al_connection.h).

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"

namespace engine::openal {

using SourceId = uint32_t;

struct OutputTuning {
    int maxVoices = 64;             // simultaneous voices; the oldest one-shot gives way beyond this
    float reconnectInterval = 2.f;  /// seconds between attempts to reopen a lost device
    float searchInterval = 5.f;     /// seconds between looks for a device when the output opened without one
    float minPitch = 0.01f;
    float maxPitch = 8.f;
    /// How fast positional sounds fade beyond their near distance: the gain is near / (near + rolloff *
    /// (distance - near)), so 1 halves it at twice the near distance and 0.5 at three times.
    float rolloff = 0.5f;
};

/// Where a source is heard from; positions and directions in world units of the game's own frame.
struct SourcePlacement {
    /// 0 heard alike everywhere, 1 fully positional
    float blend = 0.f;
    Vec3 position{0.f};
    /// world units within which a positional source plays at full gain
    float minDistance = 10.f;
    /// world units beyond which it fades no further
    float maxDistance = 150.f;
};

struct ListenerPose {
    Vec3 position{0.f};
    Vec3 forward = kForward;
    Vec3 up = kUp;
};

struct OutputStats {
    int voices = 0;        // voices alive, audible or not
    int deviceVoices = 0;  // voices with device sources, all of them playing
    int reopens = 0;       // times a lost device came back
    int searches = 0;      // looks for a device after opening without one
};

class AlOutput {
public:
    AlOutput();
    ~AlOutput();
    AlOutput(const AlOutput&) = delete;
    AlOutput& operator=(const AlOutput&) = delete;

    /// Opens the default device (or the named one). Returns whether sound is audible; never fails: without
    /// a device, updates look for one now and then.
    bool open(const std::string& deviceName = "");
    void close();
    /// A device plays the voices (false while a lost one is away).
    bool audible() const;

    /// Ids of destroyed sources are given out again.
    SourceId createSource();
    void destroySource(SourceId id);

    void setClip(SourceId id, std::shared_ptr<const AudioClip> clip);
    void setVolume(SourceId id, float volume);  // 0..1
    void setPitch(SourceId id, float pitch);    // playback speed, applies to one-shots too
    void setLoop(SourceId id, bool loop);       // the main voice
    /// Blend, distances and position; applies to the voices already playing.
    void setPlacement(SourceId id, const SourcePlacement& placement);
    /// Starts the main voice from the beginning (restarting it if it plays).
    void play(SourceId id);
    /// Starts the clip over whatever plays on the source.
    void playOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale = 1.f);
    /// Stops the main voice and every one-shot.
    void stop(SourceId id);
    /// The main voice plays.
    bool isPlaying(SourceId id) const;
    /// Main voice and one-shots still sounding.
    int voiceCount(SourceId id) const;
    /// seconds into the main voice's clip; 0 when it does not play
    float playbackPosition(SourceId id) const;
    /// As last set, once checked: blend in 0..1, distances positive and in order.
    SourcePlacement placement(SourceId id) const;

    void setMasterVolume(float volume);
    /// The ears: usually the camera that draws.
    void setListener(const ListenerPose& pose);
    const ListenerPose& listener() const;

    /// Call once a frame with real seconds: watches the device, ends finished voices, pushes the frame's
    /// changes to the device and releases buffers of freed clips.
    void update(float realSeconds);

    /// Acts as a disconnect does: every device source stops and the next update finds the device gone.
    /// Reopening fails until `outageSeconds` of updates have passed.
    void simulateDeviceLoss(float outageSeconds = 0.f);
    /// Acts as a machine without sound does: the next open finds no device, and looking for one again fails
    /// until `outageSeconds` of updates have passed.
    void simulateNoDevice(float outageSeconds);
    OutputStats stats() const;

    const OutputTuning& tuning() const { return tuning_; }
    void setTuning(const OutputTuning& t);

private:
    struct Impl;
    OutputTuning tuning_;  // before impl_, which keeps a reference to it
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::openal
