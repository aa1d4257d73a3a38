// F11 switches to full screen and back, and the frame after the key draws and lays out at the size the
// screen shows. On SDL's offscreen driver here, and on a bare X server with no window manager (CTest's
// FullScreenUnderABareXServer runs this under xvfb-run), where SDL alone recorded the display's size
// while the window kept its own, and the view stayed cropped until the window was resized.

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/backends/sdl/sdl_frontend.h"
#include "engine/backends/sdl/x11_window_manager.h"
#include "engine/object/world.h"
#include "engine/render/screen.h"
#include "tests/engine/backends/offscreen_config.h"

namespace engine::sdl {
namespace {

void pressF11() {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = SDL_SCANCODE_F11;
        SDL_PushEvent(&e);
    }
}

TEST(SdlFullscreenTest, F11GoesFullScreenAndBackAtTheSizeTheScreenShows) {
    FrontendConfig config = test::offscreenConfig();
    config.window.hidden = false;
    SdlFrontend front;
    if (!front.open(config)) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
    World world;
    front.attach(world);
    world.step(1.0 / 60);
    SDL_Window* window = front.window().handle();
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display), 0) << SDL_GetError();
    const bool x11 = std::string(front.window().videoDriver()) == "x11";
    SCOPED_TRACE(std::string("on ") + front.window().videoDriver() +
                 (x11 && !x11::windowManagerRuns(window) ? " with no window manager" : ""));

    const auto expectShown = [&](int w, int h, const char* when) {
        SCOPED_TRACE(when);
        int dw = 0, dh = 0;
        front.window().drawableSize(dw, dh);
        EXPECT_EQ(dw, w);
        EXPECT_EQ(dh, h);
        // the layout of the frame follows at once, not a frame later
        EXPECT_EQ(Screen::width(), w);
        EXPECT_EQ(Screen::height(), h);
        int sw = 0, sh = 0;
        if (x11::serverSize(window, sw, sh)) {
            EXPECT_EQ(sw, w) << "the X server's window is not what the game draws";
            EXPECT_EQ(sh, h) << "the X server's window is not what the game draws";
        }
    };
    expectShown(320, 180, "windowed");
    pressF11();
    world.step(1.0 / 60);
    EXPECT_TRUE(front.window().fullscreen());
    expectShown(display.w, display.h, "full screen");
    for (int i = 0; i < 10; ++i) world.step(1.0 / 60);  // a window manager's answer has come by now
    expectShown(display.w, display.h, "full screen, some frames on");
    pressF11();
    world.step(1.0 / 60);
    for (int i = 0; i < 10; ++i) world.step(1.0 / 60);
    EXPECT_FALSE(front.window().fullscreen());
    expectShown(320, 180, "windowed again");
    front.detach(world);
}

}  // namespace
}  // namespace engine::sdl
