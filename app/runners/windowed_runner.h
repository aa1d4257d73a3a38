#pragma once
// The game in a window, with the SDL/OpenGL/OpenAL front end.

#include "app/cli/options.h"

namespace app {

/// Runs until the window closes; returns the exit status.
int runWindowed(const Options& options);

}  // namespace app
