/*
 * Queues SDL controller and keyboard events and checks the RawInput that one pump makes of them,
 * in play and while paused. Nothing is heard until frame() pumps, so events pushed together arrive
 * in the same frame. Readings of several pads come out merged as one PadReading, but each pad's
 * share has to be tracked by its id so that unplugging one leaves the others' buttons held.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/backends/sdl/sdl_input.h"
#include "tests/engine/backends/sdl/sdl_queue_fixture.h"

namespace engine::sdl {
namespace {

// Controller events pushed into SDL's queue as a plugged-in pad would put them there; the ids are of pads
// that were never opened, which the pump hears all the same.
class SdlGamepadTest : public test::SdlQueueTest {
protected:
    void button(SDL_JoystickID pad, SDL_GameControllerButton b, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = pad;
        e.cbutton.button = Uint8(b);
        SDL_PushEvent(&e);
    }
    // value is SDL's raw range: -32768 to 32767 for a stick, 0 to 32767 for a trigger.
    void axis(SDL_JoystickID pad, SDL_GameControllerAxis a, Sint16 value) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = Uint8(a);
        e.caxis.value = value;
        SDL_PushEvent(&e);
    }
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }
    // Returns the fixture's one raw input, so a reference kept from an earlier call shows the
    // newest frame. Check it before pumping again.
    const RawInput& frame(PumpMode mode = PumpMode::Play) {
        pump.pump(window, raw, mode);
        return raw;
    }
};

TEST_F(SdlGamepadTest, ControllerEventsBecomeOneReadingForAllPads) {
    button(41, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    button(42, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    // Both ends of the raw range must come out as exactly 1 and -1, though they differ in size by
    // one. 16384 is half only to within rounding, hence the tolerance below.
    axis(41, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    axis(42, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    axis(42, SDL_CONTROLLER_AXIS_RIGHTY, 16384);
    button(41, SDL_CONTROLLER_BUTTON_A, true);  // not one the game uses
    const PadReading& a = frame().pad;
    EXPECT_TRUE(a.pressed(PadButton::DpadLeft));
    EXPECT_TRUE(a.pressed(PadButton::RightShoulder));
    EXPECT_FALSE(a.pressed(PadButton::DpadRight));
    EXPECT_FLOAT_EQ(a.rightTrigger, 1.0f);
    EXPECT_FLOAT_EQ(a.leftTrigger, 0.0f);
    EXPECT_FLOAT_EQ(a.rightStick.x, -1.0f);
    EXPECT_NEAR(a.rightStick.y, 0.5f, 1e-4f);

    EXPECT_TRUE(frame().pad.pressed(PadButton::DpadLeft)) << "a reading lasts until the pad reports a change";

    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    // Only pad 42 goes, taking its shoulder button and stick with it; the D-pad press of pad 41
    // stays.
    removed.cdevice.which = 42;
    SDL_PushEvent(&removed);
    const PadReading& b = frame().pad;
    EXPECT_FALSE(b.pressed(PadButton::RightShoulder)) << "an unplugged pad holds nothing";
    EXPECT_EQ(b.rightStick, glm::vec2(0.0f));
    EXPECT_TRUE(b.pressed(PadButton::DpadLeft));
}

TEST_F(SdlGamepadTest, EscapeOrStartAsksForAPauseAndAPausedPumpHearsLittleElse) {
    key(SDL_SCANCODE_ESCAPE, true);
    const RawInput& a = frame();
    EXPECT_TRUE(a.pausePressed);
    EXPECT_TRUE(a.keyWentDown(Key::Escape)) << "still a key for the game";
    key(SDL_SCANCODE_ESCAPE, false);
    // The request lasts for the frame of the press only.
    EXPECT_FALSE(frame().pausePressed);

    button(7, SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_TRUE(frame().pausePressed);
    // Not pumped yet: this release is read together with the three presses below, in the paused
    // frame.
    button(7, SDL_CONTROLLER_BUTTON_START, false);

    key(SDL_SCANCODE_A, true);
    key(SDL_SCANCODE_F11, true);
    button(7, SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    const RawInput& paused = frame(PumpMode::Paused);
    EXPECT_TRUE(paused.keyEvents.empty());
    EXPECT_FALSE(paused.keyHeld(Key::A));
    EXPECT_TRUE(paused.toggleFullscreen);
    EXPECT_TRUE(paused.pad.pressed(PadButton::DpadUp)) << "pads keep track of what they read";
    // The press of A fell in the paused frame and was not recorded as held, so its release in play
    // makes no event. Otherwise the game would see a key come up that it never saw go down.
    key(SDL_SCANCODE_A, false);
    EXPECT_TRUE(frame().keyEvents.empty()) << "a key that went down unheard comes up unheard";
}

}  // namespace
}  // namespace engine::sdl
