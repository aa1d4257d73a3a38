/*
 * Opens one SDL window with an OpenGL context, shows its frames and switches it to full screen and
 * back. open() closes what was open before, then starts video, sets the context attributes, makes
 * the window and context, and checks the version granted. When one of these fails, no window is
 * left open. Full screen is reached either through SDL or, without a window manager, by a
 * borderless window over the display, and it must be left the same way it was entered.
 */
#include "engine/backends/sdl/sdl_window.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "engine/backends/gl/gl_api.h"
#include "engine/backends/sdl/x11_window_manager.h"

#include "engine/core/log.h"

namespace engine::sdl {

SdlWindow::~SdlWindow() {
    close();
}

bool SdlWindow::open(const WindowConfig& config) {
    close();
    using Clock = std::chrono::steady_clock;
    openTimes_ = {};
    auto lap = Clock::now();
    // Returns the milliseconds since its last call and starts the next lap, so the three times do
    // not overlap. Calls 40, 100 and 130 ms after the start give 40, 60 and 30.
    const auto since = [&lap] {
        const auto now = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(now - lap).count();
        lap = now;
        return ms;
    };
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            log::error(std::string("window: no video: ") + SDL_GetError());
            return false;
        }
        // Only a subsystem started here is ended in close(); video started elsewhere stays up.
        ownsVideo_ = true;
    }
    openTimes_.video = since();
    // Desktop fullscreen stays up when another window takes the focus; the game pauses instead.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // These attributes are global to SDL and are used when the window and context are made, so
    // they all come before SDL_CreateWindow. The reset drops values set for an earlier window.
    SDL_GL_ResetAttributes();
    // The version is packed as major times ten plus minor: 33 asks for major 3 and minor 3.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, gl::kMinContextVersion / 10);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gl::kMinContextVersion % 10);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gl::kGles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    if (!gl::kGles) SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
    // A width or height of zero or less falls back to the default, each on its own.
    const int w = config.width > 0 ? config.width : 1280;
    const int h = config.height > 0 ? config.height : 720;
    window_ =
        SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window_) {
        log::error(std::string("window: cannot be created: ") + SDL_GetError());
        close();
        return false;
    }
    openTimes_.window = since();
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        log::error(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
        close();
        return false;
    }
    // The version query and glGetString below need a current context.
    SDL_GL_MakeCurrent(window_, context_);
    openTimes_.context = since();
    // The driver may grant a newer version than asked for, which serves as well; only older ones fail.
    const int version = gl::contextVersion();
    // Unpacked the same way: 46 reads "4.6", and 30 on GLES reads "ES 3.0".
    glVersion_ = std::string(gl::kGles ? "ES " : "") + std::to_string(version / 10) + "." +
                 std::to_string(version % 10);
    if (version < gl::kMinContextVersion) {
        log::error("window: OpenGL " + glVersion_ + " is too old, " + (gl::kGles ? "ES 3.0" : "3.3") +
                   " is needed");
        close();
        return false;
    }
    fullscreen_ = false;
    if (config.fullscreen) setFullscreen(true);  // through the switch, which also serves a bare X server
    offscreen_ = std::string_view(videoDriver()) == "offscreen";
    // A refused swap interval is only logged; the window still counts as open.
    setVsync(config.vsync);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    log::info("window: " + std::to_string(w) + "x" + std::to_string(h) + " on " + videoDriver() +
              ", OpenGL " + glVersion_ + " (" + (renderer ? renderer : "unknown") + ")");
    return true;
}

// Takes things down in reverse order: the context, its window, then the video subsystem. Each step
// is guarded and its member cleared, so open() can call this after a failure halfway, and a second
// call does nothing.
void SdlWindow::close() {
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    selfMadeFullscreen_ = fullscreen_ = false;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    ownsVideo_ = false;
}

void SdlWindow::swap() {
    if (!window_) return;
    SDL_GL_SwapWindow(window_);
    // Waits for the frame's drawing to finish, which keeps work from piling up where the swap does
    // not hold the game back.
    if (offscreen_) glFinish();
}

void SdlWindow::drawableSize(int& width, int& height) const {
    // Zeros are the answer without a window; the input pump tests the window size for them before
    // it divides.
    width = height = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &width, &height);
}

void SdlWindow::windowSize(int& width, int& height) const {
    width = height = 0;
    if (window_) SDL_GetWindowSize(window_, &width, &height);
}

void SdlWindow::setFullscreen(bool on) {
    if (!window_) return;
    // SDL was never told of this full screen, so there is nothing for it to undo: border, size and
    // place are put back by hand.
    if (selfMadeFullscreen_ && !on) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
        SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
        selfMadeFullscreen_ = false;
        fullscreen_ = false;
        return;
    }
    // Saved only on the way in from a window. A second call with true would otherwise store the
    // display's size as the windowed one.
    if (on && !fullscreen_) {
        SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    }
    if (on && !x11::windowManagerRuns(window_)) {
        // Nobody would carry out the request (a bare X server): SDL would record the display's size while
        // the window kept its own. The window covers the display by itself instead, so that what SDL
        // records, what the game draws and what the screen shows agree.
        SDL_Rect display;
        const int index = SDL_GetWindowDisplayIndex(window_);
        // Nothing has been changed yet, so after a failure the window and fullscreen_ stay as they
        // were.
        if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) {
            log::warning(std::string("window: fullscreen change refused: ") + SDL_GetError());
            return;
        }
        SDL_SetWindowBordered(window_, SDL_FALSE);
        // The display's own origin, which is not always 0, 0: a second screen to the right of a
        // 1920 wide one starts at x 1920.
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        log::info("window: no window manager: the window covers the display itself");
        selfMadeFullscreen_ = true;
        fullscreen_ = true;
        return;
    }
    // Desktop full screen keeps the display's video mode. On failure fullscreen_ is unchanged, so
    // the next toggle asks for the same switch again.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::warning(std::string("window: fullscreen change refused: ") + SDL_GetError());
        return;
    }
    // Some drivers leave SDL's record at the display's size on the way back: the windowed size is asked
    // for again (a window manager that restores it itself gets the same size).
    if (!on && fullscreen_ && windowed_.w > 0) SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    fullscreen_ = on;
}

// The swap interval belongs to the current context, so there must be one. 1 waits for the screen's
// refresh, 0 swaps at once.
bool SdlWindow::setVsync(bool on) {
    if (!context_) return false;
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) == 0) return true;
    log::warning(std::string("window: swap interval refused: ") + SDL_GetError());
    return false;
}

void SdlWindow::setScreensaverAllowed(bool allowed) {
    if (allowed)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

bool SdlWindow::preferOffscreenWithoutDisplay() {
    if (std::getenv("SDL_VIDEODRIVER") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"))
        return false;
    // SDL reads this variable when video starts, so the call has to come before open().
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    log::info("window: no display server, drawing offscreen");
    return true;
}

const char* SdlWindow::videoDriver() const {
    // SDL gives null while no video driver is running.
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "none";
}

}  // namespace engine::sdl
