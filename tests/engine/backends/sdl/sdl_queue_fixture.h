#pragma once
// Events pushed into SDL's own queue, as a device would put them there, and read back through the pump:
// a hidden window on SDL's offscreen driver (skipped where there is no video), its opening's events
// drained first.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backends/sdl/raw_input.h"
#include "engine/backends/sdl/sdl_input.h"
#include "engine/backends/sdl/sdl_window.h"

namespace engine::sdl::test {

class SdlQueueTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        WindowConfig config;
        config.width = 400;
        config.height = 300;
        config.hidden = true;
        config.vsync = false;
        if (!window.open(config)) GTEST_SKIP() << "no video on this machine";
        pump.open();
        pump.pump(window, raw);  // drain whatever the window opening queued
    }

    SdlWindow window;
    SdlInputPump pump;
    RawInput raw;
};

}  // namespace engine::sdl::test
