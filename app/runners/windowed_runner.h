#pragma once
// The game in a window, with the SDL/OpenGL/OpenAL front end.

#include "app/cli/options.h"

namespace app {

/// The font atlas baked when the program is built (app/tools/bake_font_atlas), shipped beside it.
inline constexpr const char* kFontAtlasFile = DEADLANE_FONT_ATLAS_FILE;

/// Runs until the window closes; returns the exit status.
int runWindowed(const Options& options);

}  // namespace app
