#pragma once
// The pause overlay: the last frame dimmed under "PAUSED", a Resume button and, while a run or the
// training is on, a Quit-to-start button below it.

#include <vector>

#include "engine/backends/gl/ui_desc.h"
#include "engine/core/math.h"

namespace engine::sdl {

/// The overlay's buttons, in drawable pixels (origin bottom-left), for a screen of w x h.
struct PauseMenu {
    enum class Choice { None, Resume, Quit };

    gl::UiRect resume, quit;
    static PauseMenu layout(int width, int height);
    /// The button a tap at `at` lands on; the quit button only while it is offered.
    Choice choiceAt(Vec2 at, bool quitOffered) const;
};

/// Appends the overlay's elements to a frame's interface, over what it already shows.
void addPauseOverlay(std::vector<gl::UiElement>& ui, int width, int height, bool quitOffered);

}  // namespace engine::sdl
