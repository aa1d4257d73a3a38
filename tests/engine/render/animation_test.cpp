#include "engine/render/animation.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/object/world.h"

namespace engine {
namespace {

constexpr double kFrame = 0.1;  // seconds: keys fall on frame boundaries

std::shared_ptr<const AnimationClip> swing(const char* name, float degrees, WrapMode wrap = WrapMode::Loop) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = 1.f;
    c->wrap = wrap;
    c->tracks.push_back({"Hips", {{0.f, Vec3(0.f), Vec3(0.f)}, {1.f, Vec3(0, 1, 0), Vec3(0, degrees, 0)}}});
    c->tracks.push_back({"Hips/Leg", {{0.f, Vec3(0.f), Vec3(degrees, 0, 0)}, {0.5f, Vec3(0.f), Vec3(0.f)}}});
    return c;
}

/// The pose a track gives at t, worked out here from the keys.
Quat expectedTurn(const Vec3& from, const Vec3& to, float f) {
    return glm::normalize(engine::slerp(quatFromEuler(from), quatFromEuler(to), f));
}

class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() {
        hips = &world.createObject("Hips", &zombie);
        leg = &world.createObject("Leg", hips);
        anim.addClip(swing("walk", 170.f));
        anim.addClip(swing("fall", -90.f, WrapMode::Once));
        anim.play("walk");
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.step(kFrame);
    }

    World world;
    Object& zombie = world.createObject("Zombie");
    Object* hips = nullptr;
    Object* leg = nullptr;
    Animation& anim = zombie.addComponent<Animation>();
};

TEST_F(AnimationTest, PosesEachPartBetweenItsKeys) {
    frames(2);
    EXPECT_EQ(hips->localRotation(), expectedTurn(Vec3(0.f), {0, 170, 0}, 0.2f));
    EXPECT_NEAR(hips->localPosition().y, 0.2f, 1e-6f);
    EXPECT_EQ(leg->localRotation(), expectedTurn({170, 0, 0}, Vec3(0.f), 0.4f));
    frames(4);  // past the leg's last key: it holds there
    EXPECT_EQ(leg->localRotation(), Quat(1, 0, 0, 0));
}

TEST_F(AnimationTest, FindsItsPartsAgainWhenTheHierarchyChanges) {
    frames(2);
    // the leg's object goes and another takes its name
    world.destroyImmediate(*leg);
    Object& newLeg = world.createObject("Leg", hips);
    frames(1);
    EXPECT_EQ(newLeg.localRotation(), expectedTurn({170, 0, 0}, Vec3(0.f), 0.6f));
    // renamed, a part is no longer moved; moved under the path, it is
    newLeg.setName("Stump");
    frames(1);
    const Quat kept = newLeg.localRotation();
    frames(1);
    EXPECT_EQ(newLeg.localRotation(), kept);
    Object& other = world.createObject("Leg");
    other.setParent(hips, false);
    frames(1);
    EXPECT_EQ(other.localRotation(), Quat(1, 0, 0, 0));  // the leg's track holds its last key by now
    EXPECT_EQ(hips->localRotation(), expectedTurn(Vec3(0.f), {0, 170, 0}, 0.6f));
}

TEST_F(AnimationTest, ACrossFadeBlendsFromTheSamePartOfTheClipBefore) {
    frames(2);
    anim.crossFade("fall", 0.4f);
    frames(1);
    // a quarter of the way into the fade: "walk" at 0.3 s and "fall" at 0.1 s, mixed
    const Quat walking = expectedTurn(Vec3(0.f), {0, 170, 0}, 0.3f);
    const Quat falling = expectedTurn(Vec3(0.f), {0, -90, 0}, 0.1f);
    const Quat mixed = glm::normalize(engine::slerp(walking, falling, 0.25f));
    EXPECT_NEAR(glm::dot(hips->localRotation(), mixed), 1.f, 1e-6f);
    frames(10);  // faded out, and "fall" played once to its end
    EXPECT_EQ(hips->localRotation(), glm::normalize(quatFromEuler({0, -90, 0})));
    EXPECT_FALSE(anim.isPlaying());
}

TEST_F(AnimationTest, ACopyMovesItsOwnParts) {
    frames(2);
    Object& twin = world.copy(zombie);
    Object* twinHips = twin.findChild("Hips");
    ASSERT_NE(twinHips, nullptr);
    twin.getComponent<Animation>()->play("fall");
    frames(1);
    EXPECT_EQ(twinHips->localRotation(), expectedTurn(Vec3(0.f), {0, -90, 0}, 0.1f));
    EXPECT_EQ(hips->localRotation(), expectedTurn(Vec3(0.f), {0, 170, 0}, 0.3f));
}

TEST_F(AnimationTest, AClipAddedLaterPlaysToo) {
    frames(1);
    anim.addClip(swing("late", 40.f));
    ASSERT_TRUE(anim.play("late"));
    frames(5);
    EXPECT_EQ(hips->localRotation(), expectedTurn(Vec3(0.f), {0, 40, 0}, 0.5f));
}

}  // namespace
}  // namespace engine
