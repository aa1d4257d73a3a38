/*
 * Opens the sound output on request and clears the mirrored sources before closing it.
 */
#include "engine/backends/sdl/frontend_audio.h"

namespace engine::sdl {

void FrontendAudio::open(bool sound) {
    if (sound) output_.open();
}

void FrontendAudio::close() {
    sync_.clear();
    output_.close();
}

}  // namespace engine::sdl
