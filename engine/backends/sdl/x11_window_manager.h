#pragma once
// What SDL does not tell about an X11 display: whether a window manager runs on it to carry out a
// full-screen request, and the size the X server really gives a window. On a bare X server (no window
// manager) SDL records a full-screen window at the display's size while the window keeps its own, so
// the game drew a cropped view. libX11 is the one SDL has loaded for its X11 driver.

struct SDL_Window;

namespace engine::sdl::x11 {

/// False only when the window is on X11 and no window manager owns its screen (ICCCM's WM_Sn selection);
/// true on every other video driver.
bool windowManagerRuns(SDL_Window* window);

/// The size the X server gives the window, in pixels; false when the window is not on X11.
bool serverSize(SDL_Window* window, int& width, int& height);

}  // namespace engine::sdl::x11
