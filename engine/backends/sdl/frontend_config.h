#pragma once
// What the desktop front end opens with.

#include <filesystem>
#include <string>

#include "engine/backends/gl/render_scale.h"
#include "engine/backends/sdl/canvas_scale.h"
#include "engine/backends/sdl/gamepad_map.h"
#include "engine/backends/sdl/sdl_window.h"

namespace engine::sdl {

struct FrontendConfig {
    WindowConfig window;
    bool sound = true;
    bool keepScreenAwake = true;  // no screen saver while the game runs
    std::string screenshotPath;   // written once, at `screenshotAt` seconds of unscaled time
    double screenshotAt = 0.0;
    bool pauseOnFocusLoss = true;  // and resume when the focus comes back
    bool escapePauses = true;      // Escape (or a gamepad's Start) pauses and resumes
    PadTuning pad;
    std::string padHoldControl;          // the on-screen control a shoulder button holds down; empty: none
    std::filesystem::path fontCacheDir;  // where the baked font atlas is kept; empty: bake every start
    std::filesystem::path shippedFontAtlas;  // the atlas made at build time, read first; empty: none
    /// share of the screen's resolution the 3D view (in a browser, the whole canvas) draws at; 0 chooses it
    /// from the frame rate
    float renderScale = 0.f;
    gl::RenderScaleTuning renderScaleTuning = kScalesCanvas ? canvasScaleTuning() : gl::RenderScaleTuning{};
};

/// Milliseconds each part of opening took; the font atlas is made while the window opens.
struct OpenTimes {
    double window = 0.0;  // all of SdlWindow::open, split in windowParts
    WindowOpenTimes windowParts;
    double fonts = 0.0;
    bool fontsCached = false;  // read, from the cache or the atlas shipped with the program
    double renderer = 0.0;     // programs, meshes, textures
    double sound = 0.0;
};

}  // namespace engine::sdl
