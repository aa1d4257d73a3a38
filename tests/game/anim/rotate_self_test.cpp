/*
 * Checks two components that turn their object a little each frame, by stepping a world by hand
 * and measuring the change in heading or comparing whole rotations. One turns at 5 degrees per
 * second, the other at rates set per axis in local or world space. Both do their turning in a
 * routine that starts on enabling and first acts on the next frame. Tests that set rates therefore
 * keep the object inactive until the fields are filled in.
 */
#include "game/anim/rotate_self.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/core/random.h"
#include "engine/object/object.h"
#include "engine/object/world.h"
#include "game/anim/rotate_self_axis.h"

namespace game {
namespace {

using engine::Quat;
using engine::Vec3;

constexpr double kDt = 1.0 / 64;

// The heading comes from the forward vector, not from Euler angles, so it doesn't depend on how a
// rotation is split into angles. It lies between -180 and 180, with 0 along +z.
float yawOf(const engine::Object& o) {
    const Vec3 f = o.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

/// Signed yaw change since the last call, unwrapped across the 360 seam.
struct YawTracker {
    // Held by reference, so the object must outlive the tracker.
    const engine::Object& object;
    float last = yawOf(object);
    // Removes whole turns from the raw difference: going from 179.9 to -179.9 gives -359.8, which
    // rounds to -1 turn and leaves 0.2. A turn of more than 180 degrees between two calls would be
    // read as the shorter way round.
    float step() {
        float d = yawOf(object) - last;
        d -= 360.f * std::round(d / 360.f);
        last += d;
        return d;
    }
};

// A quaternion and its negative are the same rotation, hence the absolute value of the dot
// product.
bool sameRotation(const Quat& a, const Quat& b) {
    return std::abs(glm::dot(a, b)) > 1.f - 1e-6f;
}

TEST(RotateSelf, TurnsBySpeedTimesTheClampedScaledFrameTimeFromTheFrameAfterEnabling) {
    // At 5 degrees per second a scale of 0.05 gives 0.25 / 64 per frame. The 1.5 s frame turns
    // only 5 degrees, not 7.5, because the component counts at most one second.
    const struct {
        float timeScale;
        double frame;
        float startYaw;
        float turnPerFrame;
    } cases[] = {
        {1.f, kDt, 0.f, 5.f / 64}, {1.f, kDt, 359.9f, 5.f / 64}, {0.05f, kDt, 0.f, 0.25f / 64},
        {0.f, kDt, 0.f, 0.f},      {1.f, 0.5, 0.f, 2.5f},        {1.f, 1.5, 0.f, 5.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "scale " << c.timeScale << ", frame " << c.frame << ", from " << c.startYaw);
        // The world's own limit is raised to 2 s so that it doesn't cut the 1.5 s frame before the
        // component can.
        engine::World world(engine::TimeSettings{.maximumDeltaTime = 2.0});
        world.time().setTimeScale(c.timeScale);
        engine::Object& o = world.createObject("Wheel");
        o.setLocalEulerAngles({0, c.startYaw, 0});
        world.step(c.frame);
        YawTracker yaw{o};
        o.addComponent<RotateSelf>();
        EXPECT_EQ(yaw.step(), 0.f);
        for (int f = 0; f < 4; ++f) {
            world.step(c.frame);
            EXPECT_NEAR(yaw.step(), c.turnPerFrame, 1e-3) << "frame " << f;
        }
    }
}

// Both rotators start "RotateSelfIe" when enabled and stop it when disabled; a new one waits a frame.
TEST(RotateSelf, BothRotatorsTurnOnlyWhileEnabled) {
    const struct {
        const char* name;
        std::function<engine::Component&(engine::Object&)> add;
    } cases[] = {
        {"RotateSelf", [](engine::Object& o) -> engine::Component& { return o.addComponent<RotateSelf>(); }},
        {"RotateSelfAxis",
         [](engine::Object& o) -> engine::Component& {
             auto& r = o.addComponent<RotateSelfAxis>();
             // Matches the speed of the other rotator, so one expected turn serves both cases.
             r.yy = 5;
             r.local = true;
             return r;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::World world;
        engine::Object& o = world.createObject("Wheel");
        o.setActive(false);
        engine::Component& r = c.add(o);
        world.step(kDt);
        YawTracker yaw{o};
        o.setActive(true);
        EXPECT_TRUE(r.isRoutineRunning("RotateSelfIe"));
        EXPECT_EQ(yaw.step(), 0.f);
        world.step(kDt);
        EXPECT_NEAR(yaw.step(), 5.f / 64, 1e-4);

        r.setEnabled(false);
        EXPECT_FALSE(r.isRoutineRunning("RotateSelfIe"));
        // The tracker is read once after all three frames, so a turn in any of them would show.
        for (int f = 0; f < 3; ++f) world.step(kDt);
        EXPECT_EQ(yaw.step(), 0.f);

        r.setEnabled(true);
        // A second routine left over from before the disabling would double the turn per frame.
        EXPECT_EQ(r.routineCount(), 1u);
        EXPECT_EQ(yaw.step(), 0.f);
        world.step(kDt);
        EXPECT_NEAR(yaw.step(), 5.f / 64, 1e-4);
    }
}

TEST(RotateSelfAxis, TurnsTheEulerAnglesOfItsOwnSpace) {
    const Vec3 rates(10, 90, -20);
    for (bool local : {true, false}) {
        SCOPED_TRACE(local ? "local" : "world");
        engine::World world;
        engine::Object& parent = world.createObject("Tilted");
        // The tilt makes local and world angles differ, so turning in the wrong space gives a
        // different result.
        parent.setEulerAngles({30, 0, 0});
        engine::Object& o = world.createObject("Fan", &parent);
        o.setActive(false);
        auto& r = o.addComponent<RotateSelfAxis>();
        r.xx = rates.x;
        r.yy = rates.y;
        r.zz = rates.z;
        r.local = local;
        const Vec3 start = local ? o.localEulerAngles() : o.eulerAngles();
        o.setActive(true);
        for (int f = 0; f < 16; ++f) world.step(kDt);
        // Sixteen frames make 0.25 s, so the rates add (2.5, 22.5, -5) degrees to the starting
        // angles.
        const Quat expected = engine::quatFromEuler(start + rates * (16.f / 64));
        EXPECT_TRUE(sameRotation(local ? o.localRotation() : o.rotation(), expected));
    }
}

TEST(RotateSelfAxis, RandomizeDrawsEachRateFromTheRangeOfThePreviousDraw) {
    engine::random().setSeed(7);
    engine::World world;
    engine::Object& o = world.createObject("Sign");
    o.setActive(false);
    auto& r = o.addComponent<RotateSelfAxis>();
    r.yy = 90;
    r.local = true;
    r.randomize = true;
    YawTracker yaw{o};
    // Each enabling draws from the range left by the last draw, so the size of the rate can only
    // shrink. The two axes at zero have an empty range and must stay at zero.
    float bound = 90;
    for (int enabling = 0; enabling < 6; ++enabling) {
        SCOPED_TRACE(testing::Message() << "enabling " << enabling);
        o.setActive(true);
        EXPECT_LE(std::abs(r.yy), bound);
        EXPECT_NE(r.yy, bound);
        EXPECT_EQ(r.xx, 0.f);
        EXPECT_EQ(r.zz, 0.f);
        world.step(kDt);
        EXPECT_NEAR(yaw.step(), r.yy / 64, 1e-3);  // the drawn rate is the one turning the object
        bound = std::abs(r.yy);
        o.setActive(false);
    }
}

TEST(RotateSelfAxis, AllRatesZeroLeavesTheObjectStill) {
    for (bool randomize : {false, true}) {
        SCOPED_TRACE(randomize ? "randomize" : "fixed");
        engine::World world;
        engine::Object& o = world.createObject("Still");
        o.setEulerAngles({20, 45, 10});
        const Quat start = o.rotation();
        o.setActive(false);
        o.addComponent<RotateSelfAxis>().randomize = randomize;
        o.setActive(true);
        // Over 600 frames even a tiny drift per frame would add up to a visible turn.
        for (int f = 0; f < 600; ++f) world.step(kDt);
        EXPECT_TRUE(sameRotation(o.rotation(), start));
    }
}

}  // namespace
}  // namespace game
