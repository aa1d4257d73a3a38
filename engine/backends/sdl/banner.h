#pragma once
// A line of text across the top of the screen over the game's own interface, such as the note that a
// replay is showing and how to leave it.

#include <string_view>
#include <vector>

#include "engine/backends/gl/ui_desc.h"

namespace engine::sdl {

/// Appends the banner's strip and text to a frame's interface, for a screen of w x h pixels.
void addBanner(std::vector<gl::UiElement>& ui, int width, int height, std::string_view text);

}  // namespace engine::sdl
