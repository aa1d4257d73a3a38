/*
 * Checks tweens of position, rotation, scale, volume and colour by stepping a world in frames of
 * 1/64 s and reading the animated value at known frames. Each call starts a routine on the host's
 * component; apart from the pulse, it waits out a delay, reads the start value, steps along a
 * chosen curve and then writes the exact final value on a frame of its own. A table of operations
 * runs the same timing checks over all of these. The pulse has its own test because it steps
 * within the call and makes no final write.
 */
#include "game/anim/transform_animations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/object/world.h"

namespace game {
namespace {

using engine::AnimationCurve;
using engine::Color;
using engine::Quat;
using engine::Vec3;

// A binary fraction, so that timers add up exactly and the frame of each step is known.
constexpr double kDt = 1.0 / 64;
// In frames: 32 / 64 = 0.5 s.
constexpr int kHalfSecond = 32;

// Members are built in the order declared, so the world must stay first: everything below is
// created from it and held by reference. The component sits on a separate host object, so
// destroying the target doesn't take the running tweens with it.
struct Scene {
    engine::World world;
    engine::Object& host = world.createObject("Animations");
    TransformAnimations& anims = host.addComponent<TransformAnimations>();
    engine::Object& target = world.createObject("Target");
    engine::AudioSource& audio = target.addComponent<engine::AudioSource>();
    engine::TextLabel& label = target.addComponent<engine::TextLabel>();
    engine::Image& image = target.addComponent<engine::Image>();
    engine::RawImage& raw = target.addComponent<engine::RawImage>();
    engine::SpriteRenderer& sprite = target.addComponent<engine::SpriteRenderer>();
    engine::MeshRenderer& mesh = target.addComponent<engine::MeshRenderer>();

    void frames(int n) {
        while (n-- > 0) world.step(kDt);
    }
    // Counts the tweens still waiting or stepping; a tween has ended once its routine is gone from
    // this count.
    std::size_t running() const { return anims.routineCount(); }
    /// Each curve gives one value everywhere, so a step shows which curve was taken.
    void useConstantCurves() {
        // The four values differ, so reading 0.3 after a step can only mean the ease-out curve was
        // used.
        anims.Linar = AnimationCurve({{0, 0.1f, 0, 0}});
        anims.easeIn = AnimationCurve({{0, 0.2f, 0, 0}});
        anims.easeOut = AnimationCurve({{0, 0.3f, 0, 0}});
        anims.easeInOut = AnimationCurve({{0, 0.4f, 0, 0}});
    }
};

bool sameRotation(const Quat& a, const Quat& b) {
    return std::abs(glm::dot(a, b)) > 1.f - 1e-5f;
}

float yawOf(const engine::Object& o) {
    const Vec3 f = o.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

const Color kBlack{0, 0, 0, 0};
// Red runs from 0 in the start colour to 1 here, so the red channel alone can be read as the
// progress.
const Color kColorEnd{1, 0.5f, 0.25f, 1};
const Quat kQuarterTurn = glm::angleAxis(glm::radians(90.f), engine::kUp);

// Every operation but the pulse, each from a start value of its kind ("0") to a final one ("1").
struct Operation {
    const char* name;
    // Whether the operation runs on unscaled time and so keeps going at time scale 0.
    bool realTime;
    std::function<void(Scene&, std::string_view curve, float effectTime, float delay)> start;
    /// How far the value has come from its start towards its final value.
    std::function<float(const Scene&)> progress;
};

// Recovers the blend factor from a rotation that was mixed linearly and then normalized. Dividing
// y by w cancels the unknown length, which leaves k = f * s / (1 - f * (1 - c)), and solving for f
// gives the returned expression. For f = 0.2, with c and s both about 0.707, k is about 0.150 and
// the result is 0.2 again. Reading the angle instead would not give 0.2, as such a blend doesn't
// turn evenly.
float chordFraction(const Quat& q) {
    // q = normalize((1 - f) * identity + f * kQuarterTurn); solve for f
    const float c = kQuarterTurn.w, s = kQuarterTurn.y, k = q.y / q.w;
    return k / (s + k * (1.f - c));
}

const std::vector<Operation>& operations() {
    // Built on the first call and shared by the tests that loop over it, so entries must keep no
    // state and work only on the scene passed in.
    static const std::vector<Operation> ops = {
        {"scaleDownObj", false,
         [](Scene& s, std::string_view c, float t, float d) {
             // The scale goes from 1 to 3, so the progress is the distance from 1 divided by 2.
             s.anims.scaleDownObj(s.target, Vec3(3.f), t, c, d);
         },
         [](const Scene& s) { return (s.target.localScale().x - 1.f) / 2.f; }},
        {"volumeChange", false,
         [](Scene& s, std::string_view c, float t, float d) { s.anims.volumeChange(s.audio, 1.f, t, c, d); },
         [](const Scene& s) { return s.audio.volume; }},
        {"makeObjMove", false,
         [](Scene& s, std::string_view c, float t, float d) {
             s.anims.makeObjMove(s.target, {10, 0, 0}, "w", t, c, d);
         },
         [](const Scene& s) { return s.target.position().x / 10.f; }},
        {"makeObjMove real", true,
         [](Scene& s, std::string_view c, float t, float d) {
             // The extra true selects the overload that runs on unscaled time.
             s.anims.makeObjMove(s.target, true, {10, 0, 0}, "w", t, c, d);
         },
         [](const Scene& s) { return s.target.position().x / 10.f; }},
        {"makeObjRotate euler", false,
         [](Scene& s, std::string_view c, float t, float d) {
             s.anims.makeObjRotate(s.target, Vec3(0, 90, 0), "w", t, c, d);
         },
         [](const Scene& s) { return s.target.eulerAngles().y / 90.f; }},
        {"makeObjRotate euler real", true,
         [](Scene& s, std::string_view c, float t, float d) {
             s.anims.makeObjRotate(s.target, true, Vec3(0, 90, 0), "w", t, c, d);
         },
         [](const Scene& s) { return s.target.eulerAngles().y / 90.f; }},
        {"makeObjRotate quaternion", false,
         [](Scene& s, std::string_view c, float t, float d) {
             s.anims.makeObjRotate(s.target, kQuarterTurn, "w", t, c, d);
         },
         [](const Scene& s) { return chordFraction(s.target.rotation()); }},
        {"changeColor label", false,
         [](Scene& s, std::string_view c, float t, float d) {
             s.anims.changeColor(s.label, kColorEnd, t, c, d);
         },
         [](const Scene& s) { return s.label.color.r; }},
        {"changeColor image", false,
         [](Scene& s, std::string_view c, float t, float d) {
             s.anims.changeColor(s.image, kColorEnd, t, c, d);
         },
         [](const Scene& s) { return s.image.color.r; }},
        {"changeColor image real", true,
         [](Scene& s, std::string_view c, float t, float d) {
             s.anims.changeColor(s.image, true, kColorEnd, t, c, d);
         },
         [](const Scene& s) { return s.image.color.r; }},
        {"changeColor raw image", false,
         [](Scene& s, std::string_view c, float t, float d) {
             s.anims.changeColor(s.raw, kColorEnd, t, c, d);
         },
         [](const Scene& s) { return s.raw.color.r; }},
        {"changeColor sprite", false,
         [](Scene& s, std::string_view c, float t, float d) {
             s.anims.changeColor(s.sprite, kColorEnd, t, c, d);
         },
         [](const Scene& s) { return s.sprite.color.r; }},
        {"changeColor material", false,
         [](Scene& s, std::string_view c, float t, float d) {
             s.anims.changeColor(s.mesh, kColorEnd, t, c, d);
         },
         [](const Scene& s) { return s.mesh.material.color.r; }},
    };
    return ops;
}

// Sets the values whose progress is read directly to 0. Position, rotation and scale are left
// alone, as a new object already stands at the start the table assumes.
void prepareStartValues(Scene& s) {
    s.audio.volume = 0;
    s.label.color = s.image.color = s.raw.color = s.sprite.color = s.mesh.material.color = kBlack;
}

// Delay 0.5 s ends on frame 32; steps at timers 0 .. 1 (65 of them, the last one included); then the end.
TEST(TransformAnimations, EveryOperationWaitsItsDelayStepsInclusivelyAndEndsOnTheFinalValue) {
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        // A new scene for each operation keeps running() down to the one tween under test.
        Scene s;
        prepareStartValues(s);
        s.useConstantCurves();
        op.start(s, "ei", 1.f, 0.5f);
        EXPECT_EQ(op.progress(s), 0.f);
        s.frames(kHalfSecond - 1);
        EXPECT_NEAR(op.progress(s), 0.f, 1e-6);
        s.frames(1);
        EXPECT_NEAR(op.progress(s), 0.2f, 1e-4);  // the ease-in curve, on the frame the delay ends
        // This reaches frame 96, where the timer is exactly 1. The constant curve still gives 0.2
        // there, which tells this last step apart from the final write on frame 97.
        s.frames(64);
        EXPECT_NEAR(op.progress(s), 0.2f, 1e-4);  // the step at timer == duration is still a step
        EXPECT_EQ(s.running(), 1u);
        s.frames(1);
        EXPECT_NEAR(op.progress(s), 1.f, 1e-5);
        EXPECT_EQ(s.running(), 0u);
    }
}

TEST(TransformAnimations, AtTimeScaleZeroOnlyTheRealTimeOperationsRun) {
    for (const Operation& op : operations()) {
        SCOPED_TRACE(op.name);
        Scene s;
        prepareStartValues(s);
        s.useConstantCurves();
        // Set before the start, so a tween on scaled time never gets through its delay: it writes
        // nothing and its routine is still there at the end.
        s.world.time().setTimeScale(0.f);
        op.start(s, "l", 1.f, 0.5f);
        s.frames(kHalfSecond);
        EXPECT_NEAR(op.progress(s), op.realTime ? 0.1f : 0.f, 1e-6);
        // The first real-time step came on frame 32, so 65 more frames cover the remaining 64
        // steps and the final write.
        s.frames(65);
        EXPECT_NEAR(op.progress(s), op.realTime ? 1.f : 0.f, 1e-5);
        EXPECT_EQ(s.running(), op.realTime ? 0u : 1u);
    }
}

TEST(TransformAnimations, CurveKeysMatchExactlyAndAnythingElseEasesInAndOut) {
    const struct {
        std::string_view key;
        float factor;
    } cases[] = {
        {"l", 0.1f}, {"ei", 0.2f}, {"eo", 0.3f}, {"", 0.4f},    {std::string_view{}, 0.4f},
        {"L", 0.4f}, {"EI", 0.4f}, {"l ", 0.4f}, {"eio", 0.4f}, {"linear", 0.4f},
    };
    // Keys that differ only in case, by a trailing space or by being longer must not match, and a
    // view without data must behave like an empty one.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.key << '"');
        Scene s;
        s.useConstantCurves();
        s.audio.volume = 0;
        s.anims.volumeChange(s.audio, 1.f, 1.f, c.key, 0.f);
        EXPECT_EQ(s.audio.volume, 0.f);  // even with no delay the first step waits for the next frame
        s.frames(1);
        EXPECT_FLOAT_EQ(s.audio.volume, c.factor);
    }
}

TEST(TransformAnimations, OnlyTheFlagWAnimatesWorldValuesAndTheStartIsReadInTheSameSpace) {
    const struct {
        std::string_view flag;
        bool world;
    } cases[] = {{"w", true}, {"l", false}, {"", false}, {"W", false}, {"world", false}};
    const Vec3 endAngles(0, 45, 0);
    const Quat endRotation = engine::quatFromEuler(endAngles);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.flag << '"');
        Scene s;
        engine::Object& parent = s.world.createObject("Parent");
        // Moved and turned, the parent gives each child different local and world values. A start
        // read in one space and written in the other would make the child jump on the first step.
        parent.setPosition({100, 0, 0});
        parent.setEulerAngles({0, 90, 0});
        engine::Object& mover = s.world.createObject("Mover", &parent);
        engine::Object& euler = s.world.createObject("Euler", &parent);
        engine::Object& quat = s.world.createObject("Quat", &parent);
        s.anims.makeObjMove(mover, {10, 0, 0}, c.flag, 1.f, "l", 0.f);
        s.anims.makeObjRotate(euler, endAngles, c.flag, 1.f, "l", 0.f);
        s.anims.makeObjRotate(quat, endRotation, c.flag, 1.f, "l", 0.f);

        // The linear curve gives 0 at timer 0, so the children must still stand exactly where the
        // parent puts them.
        s.frames(1);  // the first step writes the start value back where it came from
        EXPECT_NEAR(glm::distance(mover.position(), Vec3(100, 0, 0)), 0.f, 1e-4);
        EXPECT_TRUE(sameRotation(euler.rotation(), parent.rotation()));
        EXPECT_TRUE(sameRotation(quat.rotation(), parent.rotation()));

        // The remaining 64 steps and the final write; all three tweens started together and end on
        // the same frame.
        s.frames(65);
        ASSERT_EQ(s.running(), 0u);
        EXPECT_NEAR(glm::distance(c.world ? mover.position() : mover.localPosition(), Vec3(10, 0, 0)), 0.f,
                    1e-4);
        EXPECT_TRUE(sameRotation(c.world ? euler.rotation() : euler.localRotation(), endRotation));
        EXPECT_TRUE(sameRotation(c.world ? quat.rotation() : quat.localRotation(), endRotation));
    }
}

TEST(TransformAnimations, DuringTheDelayNothingIsWrittenAndTheFadeStartsFromWhatIsThereWhenItEnds) {
    Scene s;
    s.sprite.color.a = 0.5f;
    s.anims.changeColor(s.sprite, Color(1, 1, 1, 0), 1.f, "l", 5.f);
    // The delay of 5 s lasts 320 frames. This loop covers the first 256 and checks each one, so
    // even a single early write is caught.
    for (int f = 1; f <= 4 * 64; ++f) {
        s.frames(1);
        ASSERT_EQ(s.sprite.color.a, 0.5f) << "frame " << f;
    }
    s.sprite.color.a = 0.8f;  // another writer, while the tween still waits
    // Reaches frame 320, where the first step reads 0.8 as its start and writes it back unchanged.
    s.frames(5 * 64 - 4 * 64);
    EXPECT_EQ(s.sprite.color.a, 0.8f);  // the first step, on the frame the delay ends
    s.frames(kHalfSecond);
    // Halfway from 0.8 to 0 is 0.4. A start remembered from the time of the call would have given
    // 0.25.
    EXPECT_FLOAT_EQ(s.sprite.color.a, 0.4f);
    // The other 32 steps, then one frame for the final write.
    s.frames(kHalfSecond + 1);
    EXPECT_EQ(s.sprite.color, Color(1, 1, 1, 0));
    EXPECT_EQ(s.running(), 0u);
}

TEST(TransformAnimations, OverlappingFadesBothRunAndTheOneEndingLastIsSeen) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    const struct {
        float first, second;
        Color seen;
    } cases[] = {{1.f, 2.f, blue}, {2.f, 0.5f, red}};
    // In the first case red ends on frame 66 and blue on frame 146, so blue stays. In the second
    // blue is done by frame 50 while red keeps writing until frame 130, so red stays although it
    // was started first.
    for (const auto& c : cases) {
        Scene s;
        s.anims.changeColor(s.image, red, c.first, "l", 0.f);
        s.frames(16);
        s.anims.changeColor(s.image, blue, c.second, "l", 0.f);
        EXPECT_EQ(s.running(), 2u);
        // Stops as soon as both have ended; the limit of 256 frames keeps a tween that never ends
        // from hanging the test.
        for (int f = 0; f < 4 * 64 && s.running() > 0; ++f) s.frames(1);
        EXPECT_EQ(s.running(), 0u);
        EXPECT_EQ(s.image.color, c.seen);
    }
}

TEST(TransformAnimations, EulerAnglesTurnAsPlainNumbersFromTheReadBackStart) {
    // Going from 0 to 360 is a full turn, not standing still, and 350 to 10 goes back 340 degrees
    // rather than on by 20. A start of -10 is read back as 350, so it turns the same way as the
    // second case.
    const struct { float from, to, turn; } cases[] = {{0, 360, 360}, {350, 10, -340}, {-10, 10, -340}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        Scene s;
        s.target.setEulerAngles({0, c.from, 0});
        s.anims.makeObjRotate(s.target, Vec3(0, c.to, 0), "w", 10.f, "l", 0.f);
        // The step at timer 0 only writes the start back; the 640 frames after it carry the whole
        // turn.
        s.frames(1);
        float previous = yawOf(s.target), total = 0;
        for (int f = 0; f < 10 * 64; ++f) {
            s.frames(1);
            float step = yawOf(s.target) - previous;
            // Takes out the jump of 360 where the heading passes from 180 to -180, so the sum can
            // reach a full turn.
            step -= 360.f * std::round(step / 360.f);
            previous += step;
            total += step;
            ASSERT_NEAR(step, c.turn / 640.f, 2e-3) << "frame " << f;
        }
        EXPECT_NEAR(total, c.turn, 0.05);
        s.frames(1);
        EXPECT_EQ(s.running(), 0u);
    }
}

TEST(TransformAnimations, RotationsTakeTheShorterArcWhicheverSignTheTargetHas) {
    // Both signs describe the same quarter turn. Blended without regard to sign, the negative one
    // would go the long way round and stand at -135 degrees halfway instead of 45.
    for (const Quat& end : {kQuarterTurn, -kQuarterTurn}) {
        Scene s;
        s.anims.makeObjRotate(s.target, end, "l", 1.f, "l", 0.f);
        // One frame for the step at timer 0, then 0.5 s to the midpoint, where a normalized linear
        // blend and an even turn agree.
        s.frames(1 + kHalfSecond);
        EXPECT_NEAR(yawOf(s.target), 45.f, 1e-3);
        s.frames(kHalfSecond + 1);
        EXPECT_TRUE(sameRotation(s.target.rotation(), kQuarterTurn));
    }
}

// With frames of 1/64 s and half = 0.165 s each phase steps at timers 0 .. 10/64.
TEST(TransformAnimations, PulseShrinksAndGrowsBackFromUnitScaleWithoutAFinalWrite) {
    Scene s;
    s.frames(1);  // called from inside play, where the frame time is that of the frame in progress
    // The pulse must start from 1 whatever scale it finds, or repeated pulses would build on each
    // other's leftovers.
    s.target.setLocalScale(Vec3(0.98f));  // left by an earlier pulse
    s.anims.tweenObj(s.target, 0.9f, 0.33f);
    EXPECT_EQ(s.target.localScale(), Vec3(1.f));  // its first step runs within the call

    // The index is the number of frames since the call, with the step made inside the call at 0.
    std::vector<float> scales{1.f};
    for (int f = 0; f < 30; ++f) {
        s.frames(1);
        const Vec3 scale = s.target.localScale();
        EXPECT_TRUE(scale.x == scale.y && scale.y == scale.z);
        scales.push_back(scale.x);
    }
    EXPECT_EQ(s.running(), 0u);
    EXPECT_FLOAT_EQ(scales[11], 0.9f);  // phase two's first step, 0.17 s in
    // Phase one has its steps at indices 0 to 10, and index 11 opens phase two at the smallest
    // scale. Growth then runs from 12 to 21.
    for (int f = 1; f <= 11; ++f) EXPECT_LT(scales[f], scales[f - 1]) << "frame " << f;
    for (int f = 12; f <= 21; ++f) EXPECT_GT(scales[f], scales[f - 1]) << "frame " << f;
    EXPECT_NEAR(scales[21], 1.f, 5e-3);
    // The last timer, 10 / 64 = 0.156, is short of the half time of 0.165, so the scale stops just
    // below 1 and stays there.
    EXPECT_NE(scales[21], 1.f);
    EXPECT_EQ(scales.back(), scales[21]);
}

TEST(TransformAnimations, ADestroyedTargetEndsTheTweenQuietly) {
    // destroy() after frame k takes effect at the end of frame k + 1.
    const struct {
        const char* name;
        std::function<void(Scene&)> start;
        std::function<void(Scene&)> destroy;
        // Both count frames from the start of the tween. A target lost during the delay is noticed
        // only when the delay ends, on frame 32, however early it went.
        int destroyAfter, endsOnFrame;
    } cases[] = {
        {"object, during the delay",
         [](Scene& s) {
             s.anims.makeObjMove(s.target, {10, 0, 0}, "l", 1.f, "l", 0.5f);
         },
         [](Scene& s) { s.world.destroy(s.target); }, 10, kHalfSecond},
        {"component, during the delay", [](Scene& s) { s.anims.volumeChange(s.audio, 0.f, 1.f, "l", 0.5f); },
         [](Scene& s) { s.world.destroy(s.audio); }, 10, kHalfSecond},
        {"object, halfway",
         [](Scene& s) {
             s.anims.makeObjMove(s.target, {10, 0, 0}, "l", 1.f, "l", 0.f);
         },
         [](Scene& s) { s.world.destroy(s.target); }, 32, 35},
        {"component, halfway", [](Scene& s) { s.anims.changeColor(s.sprite, kBlack, 1.f, "l", 0.f); },
         [](Scene& s) { s.world.destroy(s.sprite); }, 32, 35},
        {"pulse", [](Scene& s) { s.anims.tweenObj(s.target, 0.9f, 0.33f); },
         [](Scene& s) { s.world.destroy(s.target); }, 3, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        c.start(s);
        s.frames(c.destroyAfter);
        c.destroy(s);
        // Stops one frame before the expected end, so the checks below pin the end to a single
        // frame and not merely to some time before it.
        s.frames(c.endsOnFrame - c.destroyAfter - 1);
        EXPECT_EQ(s.running(), 1u);
        s.frames(1);
        EXPECT_EQ(s.running(), 0u);
    }
}

TEST(TransformAnimations, DegenerateTweensJumpToTheFinalValue) {
    // A NaN compares false with every number, so the table expects the same frames as for a
    // negative duration: straight to the final value.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        float duration;
        bool curveMissing;
        int finalOnFrame, endsOnFrame;
    } cases[] = {
        {"negative duration", -1.f, false, kHalfSecond, kHalfSecond},
        {"zero duration", 0.f, false, kHalfSecond, kHalfSecond + 1},
        {"duration not a number", nan, false, kHalfSecond, kHalfSecond},
        {"curve missing", 1.f, true, kHalfSecond + 1, kHalfSecond + 1},
    };
    const Vec3 end(10, 20, 30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        // Replaces the curve that the key "l" selects with one that has no keys.
        if (c.curveMissing) s.anims.Linar = AnimationCurve();
        s.anims.makeObjMove(s.target, end, "l", c.duration, "l", 0.5f);
        s.frames(c.finalOnFrame - 1);
        EXPECT_EQ(s.target.localPosition(), Vec3(0.f));
        s.frames(1);
        EXPECT_EQ(s.target.localPosition(), end);
        // Runs one more frame for the zero duration and none for the others; the value must not
        // move again in either case.
        s.frames(c.endsOnFrame - c.finalOnFrame);
        EXPECT_EQ(s.running(), 0u);
        EXPECT_EQ(s.target.localPosition(), end);
    }
}

}  // namespace
}  // namespace game
