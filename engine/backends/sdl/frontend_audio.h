#pragma once
// The front end's sound: the OpenAL output and the mirror of the scene's audio sources on it.

#include "engine/backends/openal/al_output.h"
#include "engine/backends/openal/audio_sync.h"

namespace engine {
class World;
}

namespace engine::sdl {

class FrontendAudio {
public:
    FrontendAudio() : sync_(output_) {}
    FrontendAudio(const FrontendAudio&) = delete;
    FrontendAudio& operator=(const FrontendAudio&) = delete;

    /// Opens the default device when sound is wanted; never fails, it falls silent.
    void open(bool sound);
    /// Stops every mirrored source, then lets the device go.
    void close();
    /// Once a frame, after it is shown, with the frame's real seconds.
    void sync(const World& world, float realSeconds) { sync_.sync(world, realSeconds); }
    /// Stops every source mirrored so far: the world they came from is going away.
    void forget() { sync_.clear(); }
    /// Silent while the game is paused.
    void setPaused(bool paused) { output_.setMasterVolume(paused ? 0.f : 1.f); }
    openal::AlOutput& output() { return output_; }

private:
    openal::AlOutput output_;
    openal::AudioSync sync_;  // after output_, which it refers to
};

}  // namespace engine::sdl
