#pragma once
// Sound output through OpenAL Soft. Logical sources each have a main voice (play, stop, loop) and any
// number of one-shots over it. Without a device it runs silent, keeping time on its own clock so that
// isPlaying still tells the truth; a device that goes away is rebuilt by hand.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine::openal {

using SourceId = uint32_t;

struct OutputTuning {
    int maxVoices = 64;              // simultaneous voices; the oldest one-shot gives way beyond this
    float reconnectInterval = 2.0f;  /// seconds between attempts to reopen a lost device
    float minPitch = 0.01f;
    float maxPitch = 8.0f;
};

class AlOutput {
public:
    AlOutput();
    ~AlOutput();
    AlOutput(const AlOutput&) = delete;
    AlOutput& operator=(const AlOutput&) = delete;

    /// Opens the default device (or the named one). Returns whether sound is audible; never fails.
    bool open(const std::string& deviceName = "");
    void close();
    bool audible() const;

    SourceId createSource();
    void destroySource(SourceId id);

    void setClip(SourceId id, std::shared_ptr<const AudioClip> clip);
    void setVolume(SourceId id, float volume);  // 0..1
    void setPitch(SourceId id, float pitch);    // playback speed, applies to one-shots too
    void setLoop(SourceId id, bool loop);       // the main voice
    /// Starts the main voice from the beginning (restarting it if it plays).
    void play(SourceId id);
    /// Starts the clip over whatever plays on the source.
    void playOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    /// Stops the main voice and every one-shot.
    void stop(SourceId id);
    /// The main voice plays.
    bool isPlaying(SourceId id) const;
    /// Main voice and one-shots still sounding.
    int voiceCount(SourceId id) const;

    void setMasterVolume(float volume);

    /// Call once a frame with real seconds: ends finished voices, releases buffers of freed clips and
    /// watches the device.
    void update(float realSeconds);

    const OutputTuning& tuning() const { return tuning_; }
    void setTuning(const OutputTuning& t) { tuning_ = t; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    OutputTuning tuning_;
};

}  // namespace engine::openal
