/*
 * Checks how the pump turns SDL events into one frame's RawInput. A test pushes mouse, key,
 * finger, window or quit events with the fixture's helpers, then calls frame(), which pumps the
 * queue into the one shared raw and returns a reference to it. Held keys and pressed fingers last
 * from one frame to the next, while touches, key edges and request flags belong to a single frame,
 * so the number of frame() calls matters as much as the order of the pushes.
 */
#include "engine/backends/sdl/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include "tests/engine/backends/sdl/sdl_queue_fixture.h"

namespace engine::sdl {
namespace {

// Events go through SDL's own queue, as a device would put them there.
class SdlInputTest : public test::SdlQueueTest {
protected:
    // SDL_PushEvent copies the event into the queue, so a helper's local may go out of scope
    // before frame() reads it.
    void push(SDL_Event e) { SDL_PushEvent(&e); }
    void mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        push(e);
    }
    void mouseMove(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        push(e);
    }
    // A repeat is a key-down sent again while the key stays held; mod carries held modifiers such
    // as KMOD_LALT.
    void key(SDL_Scancode code, bool down, bool repeat = false, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        push(e);
    }
    // x and y are fractions of the window, 0 to 1, with y counted from the top as SDL reports
    // fingers.
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    // The result is raw itself, so an earlier reference shows the new frame after another call:
    // finish with a before asking for b.
    const RawInput& frame() {
        pump.pump(window, raw);
        return raw;
    }
};

TEST_F(SdlInputTest, TheLeftMouseButtonIsTouchZeroFromTheBottomLeft) {
    mouseMove(10, 10);  // not pressed: no touch
    mouseButton(true, 100, 50);
    const RawInput& a = frame();
    ASSERT_EQ(a.touches.size(), 1u);
    EXPECT_EQ(a.touches[0].fingerId, 0);
    EXPECT_EQ(a.touches[0].phase, TouchPhase::Began);
    int w = 0, h = 0;
    window.drawableSize(w, h);
    // Window coordinates are scaled to the drawable and y is flipped: an event at y 50 in the 300
    // high window is 250 from the bottom.
    EXPECT_FLOAT_EQ(a.touches[0].position.x, 100.0f * float(w) / 400.0f);
    EXPECT_FLOAT_EQ(a.touches[0].position.y, 250.0f * float(h) / 300.0f);

    EXPECT_TRUE(frame().touches.empty()) << "a still, held button sends nothing; the input state holds it";
    EXPECT_TRUE(pump.mouseHeld());

    mouseMove(120, 60);
    mouseButton(false, 130, 70);
    // The right button must add no touch: the two expected are the move and the left button's
    // release.
    mouseButton(false, 130, 70, SDL_BUTTON_RIGHT);
    const RawInput& c = frame();
    ASSERT_EQ(c.touches.size(), 2u);
    EXPECT_EQ(c.touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(c.touches[1].phase, TouchPhase::Ended);
    EXPECT_FALSE(pump.mouseHeld());
}

TEST_F(SdlInputTest, KeysReportHeldWentDownAndWentUpWithRepeatsIgnored) {
    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_A, true, true);
    key(SDL_SCANCODE_LCTRL, true);
    key(SDL_SCANCODE_LCTRL, false);  // a tap inside one frame
    key(SDL_SCANCODE_Q, true);       // not a game key
    const RawInput& a = frame();
    EXPECT_TRUE(a.keyHeld(Key::A));
    EXPECT_TRUE(a.keyWentDown(Key::A));
    EXPECT_FALSE(a.keyHeld(Key::LeftControl));
    EXPECT_TRUE(a.keyWentDown(Key::LeftControl));
    EXPECT_TRUE(a.keyWentUp(Key::LeftControl));
    // A down, Control down and Control up make three; the repeat and Q add none.
    EXPECT_EQ(a.keyEvents.size(), 3u);

    const RawInput& b = frame();
    EXPECT_TRUE(b.keyHeld(Key::A));
    EXPECT_FALSE(b.keyWentDown(Key::A));

    key(SDL_SCANCODE_A, false);
    // One frame() serves both checks, since a second call would find an empty queue and the edge
    // would be gone.
    EXPECT_TRUE(frame().keyWentUp(Key::A));
    EXPECT_FALSE(raw.keyHeld(Key::A));
}

TEST_F(SdlInputTest, FingersGetSmallIdsThatAreReusedAfterLifting) {
    finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f);
    finger(SDL_FINGERDOWN, 9002, 0.75f, 0.0f);
    const RawInput& a = frame();
    ASSERT_EQ(a.touches.size(), 2u);
    // Finger ids start at 1, clear of the mouse's 0, whatever large ids SDL gives.
    EXPECT_EQ(a.touches[0].fingerId, 1);
    EXPECT_EQ(a.touches[1].fingerId, 2);
    int w = 0, h = 0;
    window.drawableSize(w, h);
    EXPECT_FLOAT_EQ(a.touches[1].position.x, 0.75f * float(w));
    // y 0.0 is the top edge for SDL, which is the full height when counted from the bottom.
    EXPECT_FLOAT_EQ(a.touches[1].position.y, float(h));

    finger(SDL_FINGERMOTION, 9002, 0.7f, 0.1f);
    finger(SDL_FINGERUP, 9001, 0.25f, 0.5f);
    finger(SDL_FINGERMOTION, 4242, 0.1f, 0.1f);  // never went down: ignored
    const RawInput& b = frame();
    ASSERT_EQ(b.touches.size(), 2u);
    EXPECT_EQ(b.touches[0].phase, TouchPhase::Moved);
    EXPECT_EQ(b.touches[1].phase, TouchPhase::Ended);
    EXPECT_EQ(b.touches[1].fingerId, 1);

    // Finger 9002 is still down and keeps id 2, so this one gets 1 only if the id was given back.
    finger(SDL_FINGERDOWN, 9003, 0.5f, 0.5f);
    ASSERT_EQ(frame().touches.size(), 1u);
    EXPECT_EQ(raw.touches[0].fingerId, 1) << "the lifted finger's id is free again";
}

TEST_F(SdlInputTest, LosingFocusReleasesEverythingHeld) {
    key(SDL_SCANCODE_D, true);
    mouseButton(true, 5, 5);
    finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f);
    frame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    push(e);
    const RawInput& r = frame();
    EXPECT_FALSE(r.keyHeld(Key::D));
    EXPECT_TRUE(r.keyWentUp(Key::D));
    // One touch is the mouse's and one the finger's. Both are Canceled, not Ended, so losing the
    // focus can be told from a real release.
    ASSERT_EQ(r.touches.size(), 2u);
    for (const RawTouch& t : r.touches) EXPECT_EQ(t.phase, TouchPhase::Canceled);
}

TEST_F(SdlInputTest, QuitAndFullscreenRequestsAreFlagged) {
    key(SDL_SCANCODE_F11, true);
    EXPECT_TRUE(frame().toggleFullscreen);
    key(SDL_SCANCODE_RETURN, true, false, KMOD_LALT);
    EXPECT_TRUE(frame().toggleFullscreen);
    key(SDL_SCANCODE_RETURN, false);
    // Letting Return go raises nothing, and the flag of the frame before has not carried over.
    EXPECT_FALSE(frame().toggleFullscreen);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    EXPECT_TRUE(frame().quitRequested);
    EXPECT_FALSE(frame().quitRequested);
}

}  // namespace
}  // namespace engine::sdl
