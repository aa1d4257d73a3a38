#pragma once
// Which of the scene's screens a player sees, read off the scene itself, so that a screen switched on by
// any means counts. The trace reports it and the autoplay bot plays by it.

#include <string_view>

#include "content/scene.h"

namespace content {

enum class ShownScreen { None, Start, Game, Training };

/// The first of the start, game and training screens that is switched on, or None.
ShownScreen shownScreen(const SceneRefs& refs);

/// "start", "game" or "training", and empty for None: the names the trace writes.
std::string_view screenName(ShownScreen screen);

}  // namespace content
