/*
 * Runs mapPad one frame at a time on a hand-set PadReading, then checks both the raw events it
 * wrote and what Input reports after feedInput. The raw input is emptied before each frame, so
 * whatever lasts between frames, such as a held trigger or a finger already down, has to come from
 * PadState. Fingers are read from the raw touches, keys mostly from Input. The last two tests also
 * cover letting go of everything at once and sharing a key with the keyboard.
 */
#include "engine/backends/sdl/gamepad_map.h"

#include <gtest/gtest.h>

#include "engine/backends/sdl/input_feed.h"

namespace engine::sdl {
namespace {

// The centre of this screen is (640, 360), the start point the aiming tests reckon from.
constexpr glm::vec2 kScreen{1280.0f, 720.0f};
constexpr float kDt = 0.1f;

// Answers for a control that is on the screen: true, with the point where the holding finger goes
// down.
bool flameAt(void*, glm::vec2& centre) {
    centre = {1130.0f, 405.0f};
    return true;
}

// Answers for a screen without the control; centre is left unwritten, so the caller may use it
// only after true.
bool noControl(void*, glm::vec2&) {
    return false;
}

// gtest builds a new fixture for each test, so the pad state and the held keys start empty every
// time.
class GamepadMap : public ::testing::Test {
protected:
    /// One frame of the mapping, fed to an input state as the front end does.
    const RawInput& frame(HoldLocator locate = &flameAt) {
        // Only raw is emptied. pad, state and in carry over, which lets a button left set count as
        // held in the next frame and lets in tell a press from a hold.
        raw.reset();
        PadFrame f;
        f.dt = kDt;
        f.screen = kScreen;
        f.locateHold = locate;
        mapPad(pad, f, tuning, state, raw);
        feedInput(raw, in);
        return raw;
    }
    // The finger's event in the latest frame, or null when it had none, which is also the case for
    // a finger resting in place. The pointer leads into raw.touches, so it must not be kept across
    // a call of frame().
    const RawTouch* touch(int finger) const {
        for (const RawTouch& t : raw.touches)
            if (t.fingerId == finger) return &t;
        return nullptr;
    }

    PadTuning tuning;
    PadState state;
    PadReading pad;
    RawInput raw;
    Input in;
};

// All cases share one fixture, so each goes through press, hold and release and leaves its key up
// for the next.
TEST_F(GamepadMap, ButtonsAndTriggersPressTheGameKeys) {
    struct Case {
        const char* what;
        void (*press)(PadReading&, bool);
        Key key;
    };
    const Case cases[] = {
        {"D-pad left", [](PadReading& p, bool d) { p.set(PadButton::DpadLeft, d); }, Key::A},
        {"D-pad right", [](PadReading& p, bool d) { p.set(PadButton::DpadRight, d); }, Key::D},
        {"D-pad up", [](PadReading& p, bool d) { p.set(PadButton::DpadUp, d); }, Key::W},
        {"D-pad down", [](PadReading& p, bool d) { p.set(PadButton::DpadDown, d); }, Key::S},
        {"right trigger", [](PadReading& p, bool d) { p.rightTrigger = d ? 1.0f : 0.0f; }, Key::LeftControl},
        {"left trigger", [](PadReading& p, bool d) { p.leftTrigger = d ? 1.0f : 0.0f; }, Key::LeftShift},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.press(pad, true);
        frame();
        EXPECT_TRUE(in.getKeyDown(c.key));
        frame();
        EXPECT_TRUE(in.getKey(c.key));
        EXPECT_FALSE(in.getKeyDown(c.key)) << "held, not pressed again";
        c.press(pad, false);
        frame();
        EXPECT_TRUE(in.getKeyUp(c.key));
        EXPECT_FALSE(in.getKey(c.key));
    }
}

TEST_F(GamepadMap, ATriggerRestingNearItsPressPointDoesNotChatter) {
    // Pressing and releasing have different thresholds. The trigger goes down at 0.55, stays down
    // at 0.45 and 0.35, and comes up at 0.25; the next 0.45 is then too little to press, and 0.5
    // is enough. That makes two presses, where a single threshold between 0.45 and 0.55 would have
    // let go at the third step.
    const float travel[] = {0.45f, 0.55f, 0.45f, 0.35f, 0.25f, 0.45f, 0.5f};
    const bool held[] = {false, true, true, true, false, false, true};
    int presses = 0;
    for (int i = 0; i < 7; ++i) {
        pad.rightTrigger = travel[i];
        frame();
        presses += in.getKeyDown(Key::LeftControl);
        EXPECT_EQ(in.getKey(Key::LeftControl), held[i]) << "at travel " << travel[i] << ", step " << i;
    }
    EXPECT_EQ(presses, 2);
}

TEST_F(GamepadMap, TheRightStickDragsAFingerFromTheScreenCentre) {
    pad.rightStick = {0.1f, -0.1f};  // inside the dead zone
    frame();
    EXPECT_EQ(touch(tuning.aimFinger), nullptr);

    // The first frame outside the dead zone only puts the finger down at the centre; movement
    // begins with the frame after it.
    pad.rightStick = {1.0f, 0.0f};
    frame();
    ASSERT_NE(touch(tuning.aimFinger), nullptr);
    EXPECT_EQ(touch(tuning.aimFinger)->phase, TouchPhase::Began);
    EXPECT_EQ(touch(tuning.aimFinger)->position, kScreen * 0.5f);

    frame();
    ASSERT_NE(touch(tuning.aimFinger), nullptr);
    EXPECT_EQ(touch(tuning.aimFinger)->phase, TouchPhase::Moved);
    // Full deflection moves the finger by aimSpeed times the frame's 0.1 s, so the distance
    // follows time and not the number of frames.
    EXPECT_FLOAT_EQ(touch(tuning.aimFinger)->position.x, 640.0f + tuning.aimSpeed * kDt);
    EXPECT_FLOAT_EQ(touch(tuning.aimFinger)->position.y, 360.0f);

    pad.rightStick = {0.0f, -1.0f};  // pushed up: the finger goes up the screen (y grows upwards)
    frame();
    EXPECT_FLOAT_EQ(touch(tuning.aimFinger)->position.y, 360.0f + tuning.aimSpeed * kDt);
    EXPECT_EQ(in.touchCount(), 1);

    pad.rightStick = {0.0f, 0.0f};
    frame();
    ASSERT_NE(touch(tuning.aimFinger), nullptr);
    EXPECT_EQ(touch(tuning.aimFinger)->phase, TouchPhase::Ended);
}

TEST_F(GamepadMap, TheAimingFingerIsPutBackAtTheCentreBeforeItLeavesTheAimingArea) {
    pad.rightStick = {-1.0f, 0.0f};
    // aimReach is a share of the screen's height, though this test uses it as a distance to the
    // left.
    const float reach = tuning.aimReach * kScreen.y;
    int began = 0;
    float leftmost = kScreen.x;
    // Twenty frames of 0.1 s are two seconds of full deflection, in which the finger has to start
    // at least twice.
    for (int i = 0; i < 20; ++i) {
        frame();
        // A frame may bring no event for the finger, so null is passed over here.
        if (const RawTouch* t = touch(tuning.aimFinger)) {
            began += t->phase == TouchPhase::Began;
            leftmost = std::min(leftmost, t->position.x);
        }
    }
    EXPECT_GE(began, 2) << "lifted and put down again";
    EXPECT_GE(leftmost, 640.0f - reach);
}

TEST_F(GamepadMap, AShoulderHoldsAFingerOnTheControlUntilLetGo) {
    pad.set(PadButton::RightShoulder, true);
    frame();
    ASSERT_NE(touch(tuning.holdFinger), nullptr);
    EXPECT_EQ(touch(tuning.holdFinger)->phase, TouchPhase::Began);
    EXPECT_EQ(touch(tuning.holdFinger)->position, glm::vec2(1130.0f, 405.0f));
    // The second shoulder joins a hold already under way and starts nothing. The finger is lifted
    // only when the last of the two is let go.
    pad.set(PadButton::LeftShoulder, true);
    frame();
    EXPECT_TRUE(raw.touches.empty()) << "both shoulders hold the same finger";
    pad.set(PadButton::RightShoulder, false);
    frame();
    EXPECT_TRUE(raw.touches.empty());
    pad.set(PadButton::LeftShoulder, false);
    frame();
    ASSERT_NE(touch(tuning.holdFinger), nullptr);
    EXPECT_EQ(touch(tuning.holdFinger)->phase, TouchPhase::Ended);
    EXPECT_EQ(touch(tuning.holdFinger)->position, glm::vec2(1130.0f, 405.0f));

    pad.set(PadButton::LeftShoulder, true);
    // This press is used up although it placed no finger, so the control showing up in the next
    // frame does not start a hold by itself.
    frame(&noControl);
    EXPECT_TRUE(raw.touches.empty()) << "no control on the screen: no finger";
    frame(&flameAt);
    EXPECT_TRUE(raw.touches.empty()) << "the press that found nothing must be let go first";
}

TEST_F(GamepadMap, AReleaseLetsGoOfEverythingAndHeldButtonsMustBeLetGoFirst) {
    pad.set(PadButton::DpadRight, true);
    pad.rightTrigger = 1.0f;
    pad.set(PadButton::LeftShoulder, true);
    pad.rightStick = {0.0f, 1.0f};
    frame();
    // releasePad writes into raw directly, without mapPad, so the events of the frame before have
    // to be cleared by hand.
    raw.reset();
    releasePad(tuning, state, raw);
    feedInput(raw, in);
    EXPECT_TRUE(in.getKeyUp(Key::D));
    EXPECT_TRUE(in.getKeyUp(Key::LeftControl));
    ASSERT_EQ(raw.touches.size(), 2u);
    // The fingers end as Canceled, not Ended, so the game can tell this from a player lifting
    // them.
    for (const RawTouch& t : raw.touches) EXPECT_EQ(t.phase, TouchPhase::Canceled);

    // The pad still reports the button, trigger, shoulder and stick as held, yet none of them may
    // start again.
    frame();
    EXPECT_TRUE(raw.padKeyEvents.empty());
    EXPECT_TRUE(raw.touches.empty());
    // One frame with everything let go lifts that block.
    pad = PadReading{};
    frame();
    pad.set(PadButton::DpadRight, true);
    frame();
    EXPECT_TRUE(in.getKeyDown(Key::D)) << "a fresh press counts";
}

TEST_F(GamepadMap, KeyboardAndPadHoldAKeyTogether) {
    // One frame with the keyboard's event for D (if any) and the pad's reading, as the front end feeds them.
    auto both = [&](int keyboardEvent, bool keyboardHolds) {
        raw.reset();
        // The sign carries the event: +1 is a press, -1 a release and 0 no event in this frame.
        if (keyboardEvent != 0) raw.keyEvents.push_back({Key::D, keyboardEvent > 0});
        raw.held[size_t(Key::D)] = keyboardHolds;
        PadFrame f;
        f.screen = kScreen;
        mapPad(pad, f, tuning, state, raw);
        feedInput(raw, in);
    };
    both(+1, true);
    pad.set(PadButton::DpadRight, true);
    both(0, true);
    EXPECT_FALSE(in.getKeyDown(Key::D)) << "already held by the keyboard";
    // Now the keyboard lets go first. The key may come up only when its last holder lets go.
    both(-1, false);
    EXPECT_TRUE(in.getKey(Key::D)) << "the pad still holds it";
    EXPECT_FALSE(in.getKeyUp(Key::D));
    // The same in the other order: the keyboard presses again while the pad holds, then the pad
    // lets go first.
    both(+1, true);
    pad.set(PadButton::DpadRight, false);
    both(0, true);
    EXPECT_TRUE(in.getKey(Key::D)) << "the keyboard still holds it";
    both(-1, false);
    EXPECT_TRUE(in.getKeyUp(Key::D));
}

}  // namespace
}  // namespace engine::sdl
