#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/object/object.h"
#include "engine/render/camera.h"
#include "engine/ui/widgets.h"
#include "game/camera/camera_follow.h"
#include "game/camera/rotate_camera.h"
#include "game/flow/scenes.h"
#include "game/vehicle/cam360.h"
#include "vehicle_test_support.h"

namespace {

using engine::Vec3;
using vehicle_test::VehicleWorld;

class CamerasTest : public VehicleWorld {};

TEST_F(CamerasTest, FirstFrameToggleSwapsTheViewTheSceneStartsWith) {
    build();  // the scene leaves the third-person camera inactive
    EXPECT_TRUE(rig->tpCam->activeSelf());
    EXPECT_FALSE(rig->fpCam->activeSelf());
    EXPECT_EQ(rig->currentActive, rig->tpCam);
    rig->ToggleCamPos();  // third person active: the toggle goes to first person
    EXPECT_TRUE(rig->fpCam->activeSelf());
    EXPECT_FALSE(rig->tpCam->activeSelf());
    EXPECT_EQ(rig->currentActive, rig->fpCam);
}

// A quarter of a second of real time (0.085 falling by 0.36 a second: 15 shaken frames at 60 frames a
// second), then both cameras back at rest; a second call restarts it.
class ShakeTest : public VehicleWorld, public ::testing::WithParamInterface<double> {};

TEST_P(ShakeTest, ShakesAQuarterOfARealSecondAndRestartsFromFullIntensity) {
    frameTime = GetParam();
    build();
    engine::Object& tp = *rig->tpCam;
    engine::Object& fp = *rig->fpCam;
    const Vec3 rest = rig->tpsPos;
    auto shakenFrames = [&] {
        int frames = 0;
        while (tp.localPosition() != rest && frames < 100) {
            EXPECT_LE(glm::length(tp.localPosition() - rest), 0.085f + 1e-6f);
            ++frames;
            step();
        }
        return frames;
    };
    // the frames that begin within the 0.236 s the intensity lasts; 15 at 60 frames a second
    const double frames = 0.085 / 0.36 / frameTime;
    rig->CamShake();
    const int first = shakenFrames();
    EXPECT_NEAR(first, frames, 1.0);
    if (frameTime == 1.0 / 60) {
        EXPECT_EQ(first, 15);
    }
    EXPECT_EQ(fp.localPosition(), rig->fpsPos);

    rig->CamShake();
    step();
    rig->CamShake();
    EXPECT_EQ(shakenFrames(), first);

    // slow motion shakes as long in real time
    world.time().setTimeScale(0.05f);
    rig->CamShake();
    EXPECT_EQ(shakenFrames(), first);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, ShakeTest, ::testing::Values(1.0 / 30, 1.0 / 60, 1.0 / 144, 1.0 / 3),
                         [](const auto& info) { return std::to_string(int(1.0 / info.param + 0.5)) + "Hz"; });

TEST_F(CamerasTest, HidingTheRigInMidShakePutsBothCamerasBackAtRest) {
    build();
    rig->CamShake();
    steps(5);
    ASSERT_NE(rig->tpCam->localPosition(), rig->tpsPos);
    rig->object().setActive(false);  // a crash in mid-shake
    EXPECT_EQ(rig->fpCam->localPosition(), rig->fpsPos);
    EXPECT_EQ(rig->tpCam->localPosition(), rig->tpsPos);
    rig->object().setActive(true);  // the next run
    steps(20);
    EXPECT_EQ(rig->tpCam->localPosition(), rig->tpsPos);
}

TEST_F(CamerasTest, RigEasesBackToStraightAheadAndSpinsWhileRIsHeld) {
    build();
    rig->object().setLocalEulerAngles(Vec3(0.f, 90.f, 0.f));
    steps(60);
    // (1 - 1/60)^60 of the angle is left after a second: about 63 percent gone.
    EXPECT_NEAR(rig->object().localEulerAngles().y, 90.f * std::pow(1.f - 1.f / 60.f, 60.f), 0.05f);

    rig->object().setLocalEulerAngles(Vec3(0.f));
    for (int i = 0; i < 60; ++i) step([](engine::Input& in) { in.setKey(engine::Key::R, true); });
    EXPECT_NEAR(rig->object().localEulerAngles().y, 10.f, 0.05f);  // `speed` degrees a second
    rig->rotate = true;
    steps(60);
    EXPECT_NEAR(rig->object().localEulerAngles().y, 20.f, 0.05f);
}

/// Counts physics steps.
class StepCounter : public engine::ComponentOf<StepCounter> {
public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

// One eighth of the remaining distance per physics step, whatever the frame rate: never past the target.
TEST_F(CamerasTest, BulletCameraClosesAnEighthPerPhysicsStep) {
    build();
    engine::Object& camera = *world.find("BulletCamera");
    camera.setActive(true);
    auto& follow = *camera.getComponent<game::CameraFollow>();
    engine::Object& bullet = world.createObject("Bullet");
    auto& counter = bullet.addComponent<StepCounter>();
    bullet.setPosition(Vec3(0.f, 0.f, 8.f) - follow.offset);
    follow.target = bullet;
    camera.setPosition(Vec3(0.f));
    steps(3);
    EXPECT_EQ(camera.position(), Vec3(0.f));  // not following yet
    follow.follow = true;

    for (float physicsStep : {0.02f, 0.002f}) {  // normal play, then the first-hit slow motion
        SCOPED_TRACE(physicsStep);
        world.time().setFixedDeltaTime(physicsStep);
        camera.setPosition(Vec3(0.f));
        counter.steps = 0;
        step();
        ASSERT_GT(counter.steps, 0);
        EXPECT_NEAR(camera.position().z, 8.f - 8.f * std::pow(0.875f, float(counter.steps)), 1e-3f);
    }
    float last = camera.position().z;
    for (int i = 0; i < 30; ++i) {
        step();
        EXPECT_GE(camera.position().z, last);
        EXPECT_LE(camera.position().z, 8.f + 1e-4f);
        last = camera.position().z;
    }
    EXPECT_NEAR(last, 8.f, 1e-3f);
}

// ---- the wall-breaking turn ------------------------------------------------------------------------

class WallEffectTest : public VehicleWorld {
protected:
    void SetUp() override {
        // The effect's flashes go to the screen flow's full-screen image.
        build(/*withFlow=*/true);
        car->intialSetup();
        scenes = refs.scenes.get();
        blackOut = scenes->imageBlackOutStart.get();
        turn = car->Cam360.get();
        pivot = &turn->object();
        cam = turn->Cam.get();
    }

    /// Runs whole frames until `seconds` of real time have passed since the start of the test's clock.
    void runUntil(double seconds) {
        while (world.time().realTime() + 1e-9 < start + seconds) step();
    }
    void startEffect() {
        start = world.time().realTime();
        car->WallBreakingEffectMethod();
    }

    game::Scenes* scenes = nullptr;
    engine::Image* blackOut = nullptr;
    game::Cam360* turn = nullptr;
    engine::Object* pivot = nullptr;
    engine::Object* cam = nullptr;
    double start = 0;
};

TEST_F(WallEffectTest, TurnsOnceInTenRealSecondsBetweenTwoWhiteFlashes) {
    const Vec3 playerPose = rig->currentActive->localPosition();
    startEffect();
    EXPECT_TRUE(car->WallBreakingEffect);
    EXPECT_FALSE(rig->object().activeSelf());
    EXPECT_TRUE(cam->activeSelf());
    EXPECT_EQ(cam->localPosition(), playerPose);  // cut from the player's own view
    EXPECT_FLOAT_EQ(world.time().timeScale(), 0.05f);
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime(), 0.002f);
    EXPECT_EQ(car->internalHandler, 0.f);

    // Real seconds since the start at which each step of the effect is seen.
    double designedPose = -1, driving = -1, halted = -1, restored = -1;
    float whitest = 0;
    Vec3 quarterTurn{0.f}, halfTurn{0.f};
    const float z = car->object().position().z;
    float zWhenHalted = 0;
    while (restored < 0 && world.time().realTime() - start < 13.0) {
        step();
        const double t = world.time().realTime() - start;
        if (driving < 0) whitest = std::max(whitest, blackOut->color.a);
        if (designedPose < 0 && cam->localPosition() == turn->startPosCam) designedPose = t;
        if (driving < 0 && car->internalHandler == 1.f) driving = t;
        if (driving > 0 && halted < 0 && car->internalHandler == 0.f) {
            halted = t;
            zWhenHalted = car->object().position().z;
        }
        if (driving > 0 && quarterTurn == Vec3(0.f) && t >= driving + 2.5) quarterTurn = pivot->forward();
        if (driving > 0 && halfTurn == Vec3(0.f) && t >= driving + 5.0) halfTurn = pivot->forward();
        if (world.time().timeScale() == 1.f) restored = t;
    }
    const double frame = vehicle_test::kDt + 1e-6;
    EXPECT_NEAR(whitest, 1.f, 1e-3f);  // the white flash before the cut
    EXPECT_NEAR(designedPose, 0.1, frame);
    EXPECT_NEAR(driving, 0.2, 2 * frame);
    EXPECT_NEAR(halted - driving, 11.0, frame);
    EXPECT_NEAR(restored - halted, 0.1, frame);
    // One linear turn about the vertical axis, the car held to its starting yaw.
    EXPECT_NEAR(quarterTurn.x, 1.f, 0.01f);
    EXPECT_NEAR(halfTurn.z, -1.f, 0.01f);
    EXPECT_GT(zWhenHalted, z);  // the car drove on during the turn

    EXPECT_EQ(car->internalHandler, 1.f);
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime(), 0.02f);
    EXPECT_FALSE(car->WallBreakingEffect);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_TRUE(rig->object().activeSelf());
    EXPECT_EQ(cam->localPosition(), playerPose);  // cut back to the player's pose
    EXPECT_NEAR(pivot->forward().z, 1.f, 1e-4f);
    steps(10);
    EXPECT_NEAR(blackOut->color.a, 0.f, 1e-4f);  // faded to transparent black
    EXPECT_NEAR(blackOut->color.r, 0.f, 1e-4f);
}

TEST_F(WallEffectTest, ASecondStartWhileTheTurnRunsIsIgnored) {
    startEffect();
    runUntil(6.0);
    turn->StartEffect(Vec3(9.f), Vec3(0.f));
    EXPECT_NE(turn->currentPos, Vec3(9.f));
    runUntil(11.4);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1.f);
    EXPECT_FALSE(turn->effectRunning());
    runUntil(12.0);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1.f);  // no second routine left to slow time again
}

TEST_F(WallEffectTest, AnEffectEndingAfterTheFuelRanOutLeavesTheCarStoppedAndThePlayersViewShown) {
    startEffect();
    runUntil(3.0);
    car->internalHandler = 0;  // the game over, as the manager stops the car
    car->GameOver();
    runUntil(11.4);
    EXPECT_FLOAT_EQ(world.time().timeScale(), 1.f);
    EXPECT_FALSE(car->WallBreakingEffect);
    EXPECT_EQ(car->internalHandler, 0.f);
    EXPECT_FALSE(cam->activeSelf());
    EXPECT_TRUE(rig->object().activeSelf());
    // something draws the start screen that follows
    const engine::Camera* view = engine::Camera::active(world);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(&view->object(), rig->currentActive.get());
}

}  // namespace
