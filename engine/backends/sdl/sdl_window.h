#pragma once
// The game window and its OpenGL 3.3 core context. With SDL_VIDEODRIVER=offscreen the same code runs
// without any display server (screenshots, tests).

#include <string>

struct SDL_Window;

namespace engine::sdl {

struct WindowConfig {
    std::string title = "Deadlane";
    int width = 1280;  /// window points
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;
};

/// Milliseconds the parts of SdlWindow::open took.
struct WindowOpenTimes {
    double video = 0.0;    // SDL's video subsystem: the display connection, keyboard and input method
    double window = 0.0;   // the window, which loads the GL library and its driver
    double context = 0.0;  // the GL context, made current
};

class SdlWindow {
public:
    SdlWindow() = default;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;
    ~SdlWindow();

    /// Opens the window and makes its context current; logs the reason and returns false on failure.
    bool open(const WindowConfig& config);
    void close();
    bool isOpen() const { return window_ != nullptr; }
    SDL_Window* handle() const { return window_; }

    void swap();
    /// The framebuffer size in pixels, which differs from the window size on high-DPI screens.
    void drawableSize(int& width, int& height) const;
    void windowSize(int& width, int& height) const;

    /// Desktop full screen, or back. The drawable size changes with it (read it again after the call).
    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void toggleFullscreen() { setFullscreen(!fullscreen_); }
    /// Returns false when the driver refuses the swap interval.
    bool setVsync(bool on);
    /// Lets the screen blank or keeps it awake while the game runs.
    static void setScreensaverAllowed(bool allowed);
    /// Chooses SDL's offscreen video driver when no display server is announced (no DISPLAY or
    /// WAYLAND_DISPLAY) and no driver was named, so screenshots work on a bare machine. True if chosen.
    static bool preferOffscreenWithoutDisplay();

    /// "major.minor" of the context granted (3.3 or newer).
    const std::string& glVersion() const { return glVersion_; }
    const char* videoDriver() const;
    const WindowOpenTimes& openTimes() const { return openTimes_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool fullscreen_ = false;
    // Full screen made by covering the display with a borderless window, where no window manager answers
    // SDL's request; the windowed place and size to go back to.
    bool selfMadeFullscreen_ = false;
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } windowed_;
    // A swap on SDL's offscreen driver shows nothing and ends no frame: without one the driver queues the
    // frames' work without end (Mesa's software renderer grew by megabytes a frame).
    bool offscreen_ = false;
    bool ownsVideo_ = false;
    std::string glVersion_;
    WindowOpenTimes openTimes_;
};

}  // namespace engine::sdl
