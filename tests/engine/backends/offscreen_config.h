#pragma once
// The window the front end's tests open: small, hidden, offscreen and silent, so that they need neither a
// display nor a sound card.

#include <cstdlib>

#include "engine/backends/sdl/frontend_config.h"

namespace engine::sdl::test {

inline FrontendConfig offscreenConfig() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    FrontendConfig config;
    config.window.width = 320;
    config.window.height = 180;
    config.window.hidden = true;
    config.window.vsync = false;
    config.sound = false;
    return config;
}

}  // namespace engine::sdl::test
