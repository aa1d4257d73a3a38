#include "game/vehicle/speed_changer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/widgets.h"
#include "game/vehicle/rotate_wheels.h"
#include "vehicle_test_support.h"

namespace {

using engine::Key;
using vehicle_test::VehicleWorld;

class SpeedChangerTest : public VehicleWorld {
protected:
    void expectGear(int gear, float factor) {
        EXPECT_EQ(speed->speedChangerUi, gear);
        EXPECT_NEAR(speed->speedChanger, factor, 1e-5f);
        EXPECT_EQ(speed->currentGear->text(), std::to_string(gear));
        for (auto& wheel : speed->tyre) EXPECT_NEAR(wheel->speedChanger, factor, 1e-5f);
    }
    bool fireShown() const {
        for (auto& fire : speed->fireBlast)
            if (!fire->object().activeSelf()) return false;
        return true;
    }
};

TEST_F(SpeedChangerTest, RunStartsInThirdGearWithEveryWheelSpinning) {
    build();
    EXPECT_EQ(speed->speedChangerUi, 1);  // the defaults hold until the first run
    car->intialSetup();
    expectGear(3, 1.66f);
    ASSERT_EQ(speed->tyre.size(), 4u);
    for (auto& wheel : speed->tyre) EXPECT_TRUE(wheel->move);
}

// Each gear has one factor, 0.15 apart, however it was reached; the ends are ignored.
TEST_F(SpeedChangerTest, EachGearHasOneFactorAndRequestsBeyondTheEndsAreIgnored) {
    buildAndStartRun();
    struct Shift {
        Key key;
        int gear;
        float factor;
    };
    const std::vector<Shift> shifts = {
        {Key::W, 4, 1.81f},    {Key::Up, 5, 1.96f},   {Key::W, 5, 1.96f},  // top gear: ignored
        {Key::S, 4, 1.81f},    {Key::Down, 3, 1.66f}, {Key::S, 2, 1.51f},
        {Key::Down, 1, 1.36f}, {Key::S, 1, 1.36f},  // bottom gear: ignored
        {Key::W, 2, 1.51f},    {Key::Up, 3, 1.66f},
    };
    for (const Shift& s : shifts) {
        SCOPED_TRACE(testing::Message() << "to gear " << s.gear);
        press(s.key);
        release(s.key);
        expectGear(s.gear, s.factor);
    }
    // ten cycles of shifting up and down between the ends change nothing
    for (int cycle = 0; cycle < 10; ++cycle) {
        for (int i = 0; i < 4; ++i) speed->increasseSpeed();
        for (int i = 0; i < 4; ++i) speed->decreaseSpeed();
    }
    expectGear(1, 1.36f);
    for (int i = 0; i < 4; ++i) speed->increasseSpeed();
    expectGear(5, 1.96f);
}

TEST_F(SpeedChangerTest, TheSharedInstanceGoesWithItsComponent) {
    build();
    ASSERT_EQ(game::SpeedChanger::ins, speed);
    world.destroy(*speed);
    step();
    EXPECT_EQ(game::SpeedChanger::ins, nullptr);
}

TEST_F(SpeedChangerTest, AtMostOneShiftPerFrameAndUpWins) {
    buildAndStartRun();
    step([](engine::Input& in) {
        in.setKey(Key::W, true);
        in.setKey(Key::Up, true);
        in.setKey(Key::S, true);
    });
    expectGear(4, 1.81f);
}

TEST_F(SpeedChangerTest, ExhaustFireBurnsForASecondAfterTheLastGearUp) {
    buildAndStartRun();
    EXPECT_FALSE(speed->fireBlast.front()->object().activeSelf());
    speed->increasseSpeed();
    EXPECT_TRUE(fireShown());
    EXPECT_TRUE(speed->fireBlast.front()->isPlaying());
    steps(30);
    speed->increasseSpeed();  // restarts the one-second burn
    steps(45);
    EXPECT_TRUE(fireShown());
    steps(20);
    EXPECT_FALSE(speed->fireBlast.front()->object().activeSelf());
    EXPECT_FALSE(speed->fireBlast.back()->object().activeSelf());
}

TEST_F(SpeedChangerTest, CrashStopsTheWheelsAndKeepsTheGear) {
    buildAndStartRun();
    speed->increasseSpeed();
    const float angle = speed->tyre.front()->object().localEulerAngles().x;
    steps(5);
    EXPECT_NE(speed->tyre.front()->object().localEulerAngles().x, angle);
    speed->stopThings();
    const engine::Quat still = speed->tyre.front()->object().localRotation();
    steps(5);
    for (auto& wheel : speed->tyre) EXPECT_FALSE(wheel->move);
    EXPECT_EQ(speed->tyre.front()->object().localRotation(), still);
    expectGear(4, 1.81f);
}

// One backward turn per second per unit of factor.
TEST_F(SpeedChangerTest, WheelsTurnBackwardsInStepWithTheGear) {
    buildAndStartRun();
    game::RotateWheels& wheel = *speed->tyre.front();
    wheel.speedChanger = 0.25f;
    const engine::Quat start = wheel.object().localRotation();
    steps(30);  // half a second: an eighth of a turn
    const engine::Quat turned = glm::inverse(start) * wheel.object().localRotation();
    const engine::Vec3 axis = glm::axis(turned);
    EXPECT_NEAR(glm::degrees(glm::angle(turned)), 45.f, 0.1f);
    EXPECT_NEAR(axis.x, -1.f, 1e-4f);  // backwards about its own x axis
}

// The fade steps 1, 0.95 .. 0.05, each held at least a frame, then the flares go off.
TEST_F(SpeedChangerTest, FlaresFadeOverTwentyStepsWhenTheComponentIsCreated) {
    build();  // the first frame already shows the second step
    engine::LensFlare& flare = *speed->l1;
    std::vector<float> seen{flare.brightness};
    EXPECT_TRUE(speed->flares);
    for (int i = 0; i < 25 && speed->flares; ++i) {
        step();
        if (speed->flares) seen.push_back(flare.brightness);
    }
    ASSERT_EQ(seen.size(), 19u);  // steps 2..20 (the first was overwritten within the first frame)
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], 1.f - 0.05f * float(i + 1), 1e-5f);
    EXPECT_FALSE(flare.enabled());
    EXPECT_FALSE(speed->l2->enabled());
    EXPECT_FALSE(speed->flares);
}

TEST_F(SpeedChangerTest, GearDownFlashHoldsASecondThenFades) {
    buildAndStartRun();
    steps(30);  // the creation fade is over
    speed->decreaseSpeed();
    EXPECT_TRUE(speed->l1->enabled());
    EXPECT_FLOAT_EQ(speed->l1->brightness, 1.f);
    EXPECT_FALSE(speed->flares);  // not fading during the hold
    steps(59);
    EXPECT_FLOAT_EQ(speed->l2->brightness, 1.f);
    steps(3);
    EXPECT_TRUE(speed->flares);
    EXPECT_LT(speed->l2->brightness, 1.f);
    steps(25);
    EXPECT_FALSE(speed->flares);
    EXPECT_FALSE(speed->l1->enabled());
}

// A fade request while a fade runs is dropped: the running fade is not restarted.
TEST_F(SpeedChangerTest, FadeRequestWhileFadingIsDropped) {
    buildAndStartRun();
    steps(30);
    speed->l1->brightness = 1.f;
    speed->startRoutine("disableFlare", speed->disableFlare());
    steps(10);
    const float midway = speed->l1->brightness;
    speed->startRoutine("disableFlare", speed->disableFlare());
    EXPECT_FLOAT_EQ(speed->l1->brightness, midway);
    steps(10);
    EXPECT_FALSE(speed->flares);
    EXPECT_FALSE(speed->l1->enabled());
}

}  // namespace
