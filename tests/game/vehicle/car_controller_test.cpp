#include "game/vehicle/car_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/object/object.h"
#include "engine/platform/settings_store.h"
#include "engine/render/mesh_renderer.h"
#include "vehicle_test_support.h"

namespace {

using engine::Key;
using vehicle_test::kDt;
using vehicle_test::VehicleWorld;

class CarControllerTest : public VehicleWorld {};

// 0.18 a second (0.003 a frame at 60 frames a second), up to the limit.
TEST_F(CarControllerTest, SpeedRampsUpToTheLimitAndDrivesForward) {
    buildAndStartRun();
    car->speedLimit = {10.f, 10.5f};
    car->intialSetup();
    EXPECT_FLOAT_EQ(car->speed, 10.f);
    const float z0 = car->object().position().z;
    steps(60);
    EXPECT_NEAR(car->speed, 10.18f, 1e-3f);
    // Every frame moves speed x gear factor x frame time along +z.
    float expected = 0;
    for (int i = 1; i <= 60; ++i) expected += (10.f + 0.003f * float(i)) * 1.66f * float(kDt);
    EXPECT_NEAR(car->object().position().z - z0, expected, 1e-3f);
    steps(120);
    EXPECT_FLOAT_EQ(car->speed, 10.5f);

    car->internalHandler = 0;  // halted: the ramp goes on, the car stands
    const engine::Vec3 held = car->object().position();
    steps(10);
    EXPECT_EQ(car->object().position(), held);
}

TEST_F(CarControllerTest, SpeedRampsAsFastAtEveryFrameRate) {
    buildAndStartRun();
    for (double hz : {30.0, 60.0, 90.0, 120.0, 144.0}) {
        SCOPED_TRACE(hz);
        frameTime = 1.0 / hz;
        car->intialSetup();
        const float z0 = car->object().position().z;
        steps(static_cast<int>(hz * 10));
        EXPECT_NEAR(car->speed, 11.8f, 1e-3f);
        // about 10.9 units a second on average, times the gear factor
        EXPECT_NEAR(car->object().position().z - z0, 10.9f * 10.f * 1.66f, 0.5f);
    }
}

TEST_F(CarControllerTest, LaneKeysShiftTheOffsetWithAYawTurn) {
    buildAndStartRun();
    steps(30);  // the creation fade of the flares is over
    press(Key::A);
    EXPECT_FLOAT_EQ(car->xOffset, -5.f);
    EXPECT_TRUE(speed->l1->enabled());
    EXPECT_FLOAT_EQ(speed->l2->brightness, 1.f);
    steps(25);  // the 0.33 s turn
    EXPECT_NEAR(yaw(), -7.5f, 1e-3f);
    EXPECT_LT(car->object().position().x, -1.f);  // heading diagonally for the offset

    // The second left key while the first is held does nothing: no new turn, flares untouched.
    speed->l1->brightness = 0.3f;
    press(Key::Left);
    EXPECT_FALSE(car->isRoutineRunning("_rotatePlayer"));
    EXPECT_FLOAT_EQ(speed->l1->brightness, 0.3f);
    EXPECT_FLOAT_EQ(car->xOffset, -5.f);
}

// Releasing either key of a pair straightens the car, even while the other side is held.
TEST_F(CarControllerTest, ReleasingRightWhileLeftIsHeldStraightensTheCar) {
    buildAndStartRun();
    steps(30);
    press(Key::Left);
    press(Key::Right);
    EXPECT_FLOAT_EQ(car->xOffset, 5.f);
    steps(25);
    EXPECT_NEAR(yaw(), 7.5f, 1e-3f);
    release(Key::Right);
    EXPECT_FLOAT_EQ(car->xOffset, 0.f);
    EXPECT_TRUE(speed->flares);  // the flares fade out
    steps(25);
    EXPECT_NEAR(yaw(), 0.f, 1e-3f);
    EXPECT_FALSE(speed->l1->enabled());
}

TEST_F(CarControllerTest, TurnFollowsTheCurveOverAThirdOfASecond) {
    buildAndStartRun();
    car->ac = engine::AnimationCurve::linear();
    press(Key::D);  // the routine's first step runs in the press frame: yaw 0
    EXPECT_NEAR(yaw(), 0.f, 1e-4f);
    steps(10);  // 10 frames of 0.33 s
    EXPECT_NEAR(yaw(), 7.5f * (10.f * float(kDt)) / 0.33f, 1e-3f);
}

struct TiltCase {
    const char* name;
    float tilt;  // g
    float sensitivity;
    float offset;
    bool flaresOn;
    float brightness;
    float yaw;  // degrees, after a frame: the easing factor 100 x frame time clamps to 1
};

void PrintTo(const TiltCase& c, std::ostream* out) {
    *out << c.name;
}

class CarTiltTest : public CarControllerTest, public testing::WithParamInterface<TiltCase> {};

TEST_P(CarTiltTest, TiltSetsOffsetFlaresAndYawOnPhones) {
    const TiltCase& c = GetParam();
    engine::input().setPlatform(engine::Platform::Android);
    buildAndStartRun();
    car->CarSensitivity = c.sensitivity;
    steps(30);
    car->xOffset = 5.f;  // the tilt overrides what the keys set
    step([&](engine::Input& in) { in.setAcceleration({c.tilt, 0.f, 0.f}); });
    EXPECT_NEAR(car->xOffset, c.offset, 1e-4f);
    EXPECT_EQ(speed->l1->enabled(), c.flaresOn);
    EXPECT_EQ(speed->l2->enabled(), c.flaresOn);
    EXPECT_NEAR(speed->l1->brightness, c.brightness, 1e-4f);
    EXPECT_NEAR(yaw(), c.yaw, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    DeadZoneAndScale, CarTiltTest,
    testing::Values(TiltCase{"Level", 0.f, 1.f, 0.f, false, 0.f, 0.f},
                    TiltCase{"EdgeOfTheDeadZone", 0.1f, 1.f, 0.f, false, 0.f,
                             0.f},  // the edge is still level
                    TiltCase{"EdgeOfTheDeadZoneOtherWay", -0.1f, 1.f, 0.f, false, 0.f, 0.f},
                    TiltCase{"PastTheDeadZone", 0.2f, 1.f, 5.f, true, 1.f, 3.f},
                    TiltCase{"TwiceAsFarOtherWay", -0.4f, 1.f, -10.f, true, 2.f, -6.f},
                    TiltCase{"PastTheDeadZoneAtHalfSensitivity", 0.2f, 0.5f, 2.5f, true, 1.f, 3.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CarControllerTest, TiltIsIgnoredOnTheDesktop) {
    buildAndStartRun();
    steps(30);
    step([](engine::Input& in) { in.setAcceleration({0.5f, 0.f, 0.f}); });
    EXPECT_FLOAT_EQ(car->xOffset, 0.f);
    EXPECT_FALSE(speed->l1->enabled());
}

TEST_F(CarControllerTest, CarIsHeldWithinSevenOfTheCentreLine) {
    engine::input().setPlatform(engine::Platform::IPhone);
    buildAndStartRun();
    for (float tilt : {1.f, -1.f}) {
        engine::input().setAcceleration({tilt, 0.f, 0.f});
        steps(120);
        EXPECT_FLOAT_EQ(car->object().position().x, 7.f * tilt);
    }
}

TEST_F(CarControllerTest, SensitivityComesFromTheStoreAndGoesBackAtTheGameOver) {
    engine::settings().setFloat("CarSensitivity", 0.4f);
    buildAndStartRun();
    EXPECT_FLOAT_EQ(car->CarSensitivity, 0.4f);
    car->CarSensitivity = 1.5f;
    car->GameOver();
    EXPECT_FLOAT_EQ(engine::settings().getFloat("CarSensitivity"), 1.5f);
    EXPECT_TRUE(car->runEnded());
}

}  // namespace
