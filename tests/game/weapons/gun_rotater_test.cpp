#include "game/weapons/gun_rotater.h"

#include "engine/platform/settings_store.h"
#include "gun_test_support.h"

namespace weapons_test {
namespace {

using engine::TouchPhase;
using engine::Vec2;

/// Screen points on the aim area, and on the fire controls' corner, which is not.
constexpr Vec2 kOnAim{400.f, 360.f};
constexpr Vec2 kOnControls{1150.f, 150.f};

class GunRotaterTest : public GunWorld {
protected:
    // Feeds one event and runs one frame, so consecutive calls are consecutive frames.
    void touch(int finger, TouchPhase phase, Vec2 at) {
        step([&](engine::Input& in) { in.touch(finger, phase, at); });
    }
    /// Yaw and pitch of the gun in -180..180.
    float yaw() const { return signedAngle(aim->object().eulerAngles().y); }
    float pitch() const { return signedAngle(aim->object().eulerAngles().x); }
    // Euler angles come back as 0..360; 300 becomes -60 and 350 becomes -10, so left and up read
    // as negative.
    static float signedAngle(float a) { return a > 180.f ? a - 360.f : a; }
};

TEST_F(GunRotaterTest, ADragTurnsTheGunBySpeedOverSixtyPerPoint) {
    build();
    touch(3, TouchPhase::Began, kOnAim);
    EXPECT_FLOAT_EQ(yaw(), 0.f) << "a new finger only anchors";
    touch(3, TouchPhase::Moved, kOnAim + Vec2(30.f, 5.f));  // right and up, within the arc
    const float t = aim->speed / 60.f;
    EXPECT_NEAR(yaw(), 30.f * t, 1e-3f);
    EXPECT_NEAR(pitch(), -5.f * t, 1e-3f) << "a drag upward tilts the gun up";
    touch(3, TouchPhase::Stationary, kOnAim + Vec2(30.f, 5.f));
    EXPECT_NEAR(yaw(), 30.f * t, 1e-3f);

    // off the aim area nothing aims
    touch(4, TouchPhase::Began, kOnControls);
    touch(3, TouchPhase::Ended, kOnAim);
    touch(4, TouchPhase::Moved, kOnControls + Vec2(-200.f, 0.f));
    EXPECT_NEAR(yaw(), 30.f * t, 1e-3f);
}

// The game's aim: 10 degrees per 100 points of drag, however many frames the drag is spread over.
TEST_F(GunRotaterTest, ADragTurnsTheGunAsFarAtEveryFrameRate) {
    build();
    for (double hz : {30.0, 60.0, 90.0, 120.0, 144.0}) {
        SCOPED_TRACE(hz);
        frameTime = 1.0 / hz;
        aim->object().setEulerAngles(engine::Vec3(0.f));
        touch(3, TouchPhase::Began, kOnAim);
        const int frames = static_cast<int>(hz / 2);  // half a second
        for (int i = 1; i <= frames; ++i)
            touch(3, TouchPhase::Moved, kOnAim + Vec2(100.f * float(i) / float(frames), 0.f));
        EXPECT_NEAR(yaw(), 10.f, 1e-3f);
        touch(3, TouchPhase::Ended, kOnAim + Vec2(100.f, 0.f));
        step();
    }
}

// On the desktop the mouse drags by the window's size: across half its width the gun turns through its
// whole arc of 120 degrees, whatever the window; a finger turns by the design's tenth of a degree a point.
TEST_F(GunRotaterTest, AMouseDragTurnsTheGunByTheWindowsSizeAndAFingerByPoints) {
    build();
    struct Window {
        int width, height;
    };
    for (const Window w : {Window{1280, 720}, Window{1920, 1080}, Window{2532, 1170}, Window{1024, 768}}) {
        engine::Screen::set(w.width, w.height);
        const Vec2 onAim(0.31f * float(w.width), 0.5f * float(w.height));
        for (int finger : {engine::kMouseFinger, 3}) {
            SCOPED_TRACE(testing::Message() << w.width << "x" << w.height << (finger ? " finger" : " mouse"));
            const bool mouse = finger == engine::kMouseFinger;
            // over four frames: the mouse an eighth of the width to the right and a hundredth of it up, a
            // finger 100 points and 20
            const Vec2 drag = mouse ? Vec2(float(w.width) / 8.f, float(w.width) / 100.f) : Vec2(100.f, 20.f);
            aim->object().setEulerAngles(engine::Vec3(0.f));
            touch(finger, TouchPhase::Began, onAim);
            for (int i = 1; i <= 4; ++i) touch(finger, TouchPhase::Moved, onAim + drag * (float(i) / 4.f));
            // the mouse: an eighth of the width is a quarter of half of it; a finger: points
            const float perPixel = mouse ? 240.f / float(w.width) : aim->speed / 60.f;
            EXPECT_NEAR(yaw(), drag.x * perPixel, 1e-2f);
            EXPECT_NEAR(pitch(), -drag.y * perPixel, 1e-2f);
            touch(finger, TouchPhase::Ended, onAim + drag);
            step();
        }
    }
}

TEST_F(GunRotaterTest, OnlyTheLowerIndexedFingerAims) {
    build();
    touch(3, TouchPhase::Began, kOnAim);
    touch(4, TouchPhase::Began, kOnAim + Vec2(100.f, 0.f));
    step([](engine::Input& in) { in.touch(4, TouchPhase::Moved, kOnAim + Vec2(300.f, 0.f)); });
    EXPECT_FLOAT_EQ(yaw(), 0.f) << "the first finger holds still, the second is ignored";
    step([](engine::Input& in) { in.touch(3, TouchPhase::Moved, kOnAim + Vec2(50.f, 0.f)); });
    EXPECT_GT(yaw(), 0.f);
}

TEST_F(GunRotaterTest, AFingerLiftedOverTheAimAreaOnlyReanchorsTheNext) {
    build();
    touch(3, TouchPhase::Began, kOnAim);
    touch(3, TouchPhase::Ended, kOnAim);
    EXPECT_TRUE(aim->resetFinger);
    // a finger that slid onto the aim area arrives moving: it anchors, it does not jump
    touch(4, TouchPhase::Moved, kOnAim + Vec2(250.f, 0.f));
    EXPECT_FALSE(aim->resetFinger);
    EXPECT_FLOAT_EQ(yaw(), 0.f);
    EXPECT_FLOAT_EQ(aim->mousePosFirst.x, kOnAim.x + 250.f);
}

TEST_F(GunRotaterTest, TheAimStaysWithinItsArc) {
    build();
    aim->speed = 1000.f;  // the whole drag at once
    touch(3, TouchPhase::Began, {100.f, 600.f});
    touch(3, TouchPhase::Moved, {600.f, 100.f});  // far right and down
    EXPECT_NEAR(yaw(), 60.f, 1e-3f);
    EXPECT_NEAR(pitch(), 10.f, 1e-3f);
    touch(3, TouchPhase::Moved, {700.f, 50.f});
    EXPECT_NEAR(yaw(), 60.f, 1e-3f);
    EXPECT_NEAR(pitch(), 10.f, 1e-3f);
    touch(3, TouchPhase::Moved, {100.f, 650.f});
    EXPECT_NEAR(yaw(), -60.f, 1e-3f) << "the turn runs the short way, to 300";
    EXPECT_NEAR(pitch(), -10.f, 1e-3f);
}

TEST_F(GunRotaterTest, TheRotateModeIsStoredAndTurnsTheViewWithTheGun) {
    engine::settings().setInt("Rotate", 2);
    build();
    EXPECT_FALSE(aim->_rotateCam) << "anything but 1 is off";
    EXPECT_EQ(aim->rotaterImage->color, engine::Color(1.f, 1.f, 1.f, 1.f));

    aim->toggleCamSensitivity();
    EXPECT_EQ(engine::settings().getInt("Rotate"), 1);
    EXPECT_EQ(aim->rotaterImage->color, engine::Color(1.f, 0.f, 0.f, 1.f));
    EXPECT_FLOAT_EQ(aim->rotaterImage->object().localScale().x, 0.8f);
    steps(framesFor(0.4));
    engine::Object& view = *aim->camrot->currentActive;
    touch(3, TouchPhase::Began, kOnAim);
    touch(3, TouchPhase::Moved, kOnAim + Vec2(40.f, 0.f));
    EXPECT_NEAR(view.eulerAngles().y, aim->object().eulerAngles().y, 1e-3f);

    aim->toggleCamSensitivity();
    EXPECT_EQ(engine::settings().getInt("Rotate"), 0);
    steps(framesFor(0.4));
    EXPECT_NEAR(glm::dot(view.localRotation(), engine::Quat(1.f, 0.f, 0.f, 0.f)), 1.f, 1e-5f);
}

TEST_F(GunRotaterTest, AMissingModeIsStoredOff) {
    build();
    EXPECT_TRUE(engine::settings().hasKey("Rotate"));
    // The default of -1 would show up if the key were missing, so 0 must be a stored value.
    EXPECT_EQ(engine::settings().getInt("Rotate", -1), 0);
}

}  // namespace
}  // namespace weapons_test
