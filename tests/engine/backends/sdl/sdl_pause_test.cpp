/*
 * Checks the front end's pause: what starts it, what ends it, what the game sees of held input and
 * what is drawn. A test calls open() first, pushes SDL events, then runs either step(), which
 * steps the world with the front end attached, or front.pausedFrame(), which reads events while
 * paused without stepping the world. The results are read from front, from the input state behind
 * input(), and from pixels or widgets.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backends/sdl/sdl_frontend.h"
#include "engine/input/input.h"
#include "engine/object/object.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "tests/engine/backends/offscreen_config.h"

namespace engine::sdl {
namespace {

class SdlPauseTest : public ::testing::Test {
protected:
    // The setting has to be in the config before front.open(), so each test passes its own choice
    // here instead of relying on SetUp().
    void open(bool pauseOnFocusLoss) {
        FrontendConfig config = test::offscreenConfig();
        config.pauseOnFocusLoss = pauseOnFocusLoss;
        // Must match the name of the object made in the shoulder button test.
        config.padHoldControl = "Flame";
        if (!front.open(config)) GTEST_SKIP() << "no OpenGL 3.3 context on this machine";
        // input() is not a member of the fixture, so anything an earlier test left held is cleared
        // before the first step.
        input().clear();
        front.attach(world);
        world.step(1.0 / 60);
    }
    // Runs before the members are destroyed, so the front end is detached while it and the world
    // both still exist.
    void TearDown() override { front.detach(world); }

    // What detail means depends on type: a window event id, a scancode or a controller button. For
    // other types it is ignored.
    void push(Uint32 type, int detail) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_WINDOWEVENT) e.window.event = Uint8(detail);
        if (type == SDL_KEYDOWN || type == SDL_KEYUP) e.key.keysym.scancode = SDL_Scancode(detail);
        if (type == SDL_CONTROLLERBUTTONDOWN || type == SDL_CONTROLLERBUTTONUP)
            e.cbutton.button = Uint8(detail);
        SDL_PushEvent(&e);
    }
    void step() { world.step(1.0 / 60); }
    /// A left click at the centre of a pause button, in window coordinates (origin top-left).
    void click(const gl::UiRect& r) {
        int w = 0, h = 0;
        front.window().drawableSize(w, h);
        for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = int(r.x + r.width / 2);
            // Pause button rectangles count y from the bottom and SDL from the top. With h 720, a
            // button at y 300 and 60 high has its centre at 330 and is clicked at 720 - 330 = 390.
            // The drawable height stands for the window height, so the two must be equal.
            e.button.y = h - int(r.y + r.height / 2);
            SDL_PushEvent(&e);
        }
    }

    // Declared before front and so destroyed after it.
    World world;
    SdlFrontend front;
};

TEST_F(SdlPauseTest, LosingTheFocusPausesAndLetsGoOfHeldKeysUntilTheFocusReturns) {
    open(true);
    push(SDL_KEYDOWN, SDL_SCANCODE_D);
    step();
    ASSERT_TRUE(input().getKey(Key::D));
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    step();
    EXPECT_TRUE(front.paused());
    EXPECT_TRUE(input().getKeyUp(Key::D)) << "let go in the frame that pauses";

    // This key-down is taken off the queue by pausedFrame(), so the later step() has no press left
    // to find.
    push(SDL_KEYDOWN, SDL_SCANCODE_A);
    front.pausedFrame();
    EXPECT_TRUE(front.paused());
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    front.pausedFrame();
    EXPECT_FALSE(front.paused());
    step();
    EXPECT_FALSE(input().getKey(Key::A)) << "a key pressed while paused is not the game's";
}

TEST_F(SdlPauseTest, EscapePausesAndResumesWhateverTheFocusDoes) {
    open(false);
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    step();
    EXPECT_FALSE(front.paused()) << "the setting is off";

    push(SDL_KEYDOWN, SDL_SCANCODE_D);
    // The pad's up direction arrives as the key W, next to D from the keyboard, so the pause has
    // two sources to release.
    push(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_DPAD_UP);
    step();
    ASSERT_TRUE(input().getKey(Key::W));
    push(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    step();
    ASSERT_TRUE(front.paused());
    EXPECT_TRUE(input().getKeyUp(Key::D));
    EXPECT_TRUE(input().getKeyUp(Key::W)) << "the pad lets go too";
    // The release of Escape must not act as a second press, and the returning focus must not end a
    // pause it did not start.
    push(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    front.pausedFrame();
    EXPECT_TRUE(front.paused()) << "the player paused, only the player resumes";
    push(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_START);
    front.pausedFrame();
    EXPECT_FALSE(front.paused());
}

TEST_F(SdlPauseTest, TheOverlaysButtonsResumeAndQuitOnlyWhenQuittingIsOffered) {
    open(false);
    int w = 0, h = 0;
    front.window().drawableSize(w, h);
    const PauseMenu menu = PauseMenu::layout(w, h);
    EXPECT_LT(menu.quit.y + menu.quit.height, menu.resume.y) << "quit below resume";

    front.setPaused(true);
    // Press and release are both queued here, so a single pausedFrame() sees the whole click.
    click(menu.quit);
    front.pausedFrame();
    EXPECT_TRUE(front.paused()) << "no run to quit: the button is not there";
    click(menu.resume);
    front.pausedFrame();
    EXPECT_FALSE(front.paused());
    // Also shows that the earlier click on the absent quit button was not remembered.
    EXPECT_FALSE(front.takeQuitChoice());

    front.setPaused(true);
    front.setQuitOffered(true);
    click(menu.quit);
    front.pausedFrame();
    EXPECT_FALSE(front.paused()) << "quitting resumes, for the game over to play";
    EXPECT_TRUE(front.takeQuitChoice());
    EXPECT_FALSE(front.takeQuitChoice()) << "taken once";
}

TEST_F(SdlPauseTest, ThePausedPictureIsTheLastFrameDimmedUnderAWord) {
    open(true);
    // A white screen-wide image: the dimming and the white word both show against it.
    Object& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    Object& white = world.createObject("white", &canvas);
    white.addComponent<UiRect>(UiRect::anchored({0, 0}, {0, 0}, {8000, 8000}));
    white.addComponent<Image>().color = Color{1, 1, 1, 1};
    step();
    int w = 0, h = 0;
    front.window().drawableSize(w, h);
    // Copied out before drawPaused() draws over the picture; no step comes between, so the dimming
    // and the word are the only changes.
    const std::vector<uint8_t> running = front.renderer().readPixels(0, 0, w, h);
    front.drawPaused();
    const std::vector<uint8_t> paused = front.renderer().readPixels(0, 0, w, h);
    ASSERT_EQ(paused.size(), running.size());
    const auto brightness = [&](const std::vector<uint8_t>& px, int x, int y) {
        // Pixels are four bytes each with the bottom row first, while y counts from the top: y 0
        // is row h - 1. The sum of three channels runs from 0 to 765.
        const size_t i = (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
        return int(px[i]) + px[i + 1] + px[i + 2];
    };
    EXPECT_GT(brightness(running, 5, 5), 700);
    EXPECT_LT(brightness(paused, 5, 5), 400) << "dimmed";
    int bright = 0;
    // Counts bright pixels in the middle half of the row. The dimmed white stays under 400, so
    // those above 600 belong to the word.
    for (int x = w / 4; x < 3 * w / 4; ++x) bright += brightness(paused, x, h / 2) > 600;
    EXPECT_GT(bright, 5) << "the word crosses the middle row";
}

TEST_F(SdlPauseTest, AShoulderButtonHoldsTheNamedControl) {
    open(true);
    UiEvents pointer(input());  // the runner's pointer path, after the front end
    // Added after open() has attached the front end, so the pointer works on input the front end
    // has already filled in for that step.
    world.addSystem(pointer);
    Object& canvas = world.createObject("Canvas");
    canvas.addComponent<Canvas>();
    Object& flame = world.createObject("Flame", &canvas);
    flame.addComponent<UiRect>(UiRect::anchored({1, 0}, {-150, 340}, {130, 130}));
    flame.addComponent<Image>();
    Button& button = flame.addComponent<Button>();
    step();
    push(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    step();
    EXPECT_TRUE(button.pressed());
    push(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    step();
    EXPECT_FALSE(button.pressed());
    // pointer is a local and world a fixture member that outlives it, so it must be taken out
    // here. The checks above are EXPECT, not ASSERT, so a failure still reaches this line.
    world.removeSystem(pointer);
}

}  // namespace
}  // namespace engine::sdl
