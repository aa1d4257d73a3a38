/*
 * Plays timeline scripts against a small scene and records the frame in which each control reacts.
 * A script is parsed, handed to a TimelineFeeder, and fed into the shared engine input as the
 * world steps; the pointer path then turns touches into presses, releases and clicks. Callbacks on
 * the controls note frame numbers or values, which the tests compare with the script's times
 * divided by the frame time. A test calls start once, then runTo with rising frame numbers to look
 * just before and just after an event.
 */
#include "app/script/timeline_feeder.h"

#include <gtest/gtest.h>

#include "engine/object/world.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "tests/app/app_test_support.h"

namespace app {
namespace {

// At this step an event at t seconds falls due in frame t * 60: 0.1 s is frame 6 and 0.3 s is
// frame 18.
constexpr double kDt = 1.0 / 60.0;

engine::Object& control(engine::World& world, engine::Object& canvas, const char* name, engine::Vec2 at) {
    engine::Object& o = world.createObject(name, &canvas);
    auto& rect = o.addComponent<engine::UiRect>();
    // The two buttons are placed 600 units apart and are 120 wide, so their rectangles cannot
    // overlap and a tap on one cannot land on the other.
    rect.anchoredPosition = at;
    rect.sizeDelta = {120, 60};
    return o;
}

// A canvas with two buttons and a slider, the input timeline and the pointer path, as the runner has them.
class TimelineScene : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Screen::set(1280, 720);
        // The input object is shared by the whole process, so keys and touches left by an earlier
        // test must go first.
        engine::input().clear();
        engine::Object& canvas = world.createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        go = &control(world, canvas, "Go", {-300, 0}).addComponent<engine::Button>();
        other = &control(world, canvas, "Other", {300, 0}).addComponent<engine::Button>();
        volume = &control(world, canvas, "Volume", {0, -200}).addComponent<engine::Slider>();
        // The frame count is read inside the callback, so it is the frame being stepped, not the
        // one at which the test later looks.
        go->onPress = [this] { pressedAt.push_back(frame()); };
        go->onRelease = [this] { releasedAt.push_back(frame()); };
        go->onClick = [this] { clickedAt.push_back(frame()); };
        other->onPress = [this] { ++otherPresses; };
        volume->onValueChanged = [this](float v) { changedTo.push_back(v); };
    }

    void start(const char* text) {
        Timeline timeline;
        std::string error;
        ASSERT_TRUE(parseTimeline(text, "in.txt", timeline, error)) << error;
        // The feeder can be built only once the script is parsed, hence the optional. It must hold
        // a value before the next line dereferences it.
        feeder.emplace(std::move(timeline), engine::input());
        // The feeder goes in ahead of the pointer path: the tests expect a press to reach its
        // button in the very frame it falls due, not one later.
        world.addSystem(*feeder);
        world.addSystem(pointer);
    }
    // Steps until frame f has been completed; a number already reached does nothing.
    void runTo(uint64_t f) {
        while (frame() < f) world.step(kDt);
    }
    uint64_t frame() const { return world.time().frameCount(); }

    engine::World world;
    engine::UiEvents pointer{engine::input()};
    std::optional<TimelineFeeder> feeder;
    engine::Button* go = nullptr;
    engine::Button* other = nullptr;
    engine::Slider* volume = nullptr;
    std::vector<uint64_t> pressedAt, releasedAt, clickedAt;
    std::vector<float> changedTo;
    int otherPresses = 0;
};

TEST_F(TimelineScene, APressTapsTheNamedButtonThroughThePointerPath) {
    // 0.05 s is frame 3 of 1/60 s frames: the finger goes down then and lifts the frame after.
    start("0.05 press Go\n");
    runTo(2);
    EXPECT_TRUE(pressedAt.empty());
    runTo(5);
    EXPECT_EQ(pressedAt, std::vector<uint64_t>{3});
    EXPECT_EQ(releasedAt, std::vector<uint64_t>{4});
    // Press and release both land on the button, so the release also counts as a click in the same
    // frame.
    EXPECT_EQ(clickedAt, std::vector<uint64_t>{4});
    EXPECT_EQ(otherPresses, 0);
    EXPECT_TRUE(engine::input().touches().empty()) << "the tap's finger is gone";
    EXPECT_EQ(feeder->pending(), 0u);
}

TEST_F(TimelineScene, HoldKeepsTheButtonDownUntilRelease) {
    start("0.1 hold Go\n0.2 release Go\n0.1 press Other\n");
    // Frame 11 is the last before the release at 0.2 s, which is frame 12. The script lists that
    // release before the press of Other at 0.1 s, and parsing puts them in time order.
    runTo(11);
    EXPECT_EQ(pressedAt, std::vector<uint64_t>{6});
    EXPECT_TRUE(go->pressed());
    EXPECT_TRUE(releasedAt.empty());
    EXPECT_EQ(otherPresses, 1) << "a press on another control uses another finger";
    runTo(13);
    EXPECT_EQ(releasedAt, std::vector<uint64_t>{12});
    EXPECT_FALSE(go->pressed());
}

TEST_F(TimelineScene, AHoldReleasedWithinItsFrameStillPressesAndReleasesAsAPair) {
    // Both events fall due in frame 6. The finger still has to be down for one frame, or the
    // button would never see it, so the release is put off to frame 7.
    start("0.1 hold Go\n0.1 release Go\n");
    runTo(8);
    EXPECT_EQ(pressedAt, std::vector<uint64_t>{6});
    EXPECT_EQ(releasedAt, std::vector<uint64_t>{7});
    EXPECT_FALSE(go->pressed());
}

TEST_F(TimelineScene, SlidersKeysTiltAndTouchesApplyAtTheirFrame) {
    start(
        "0.3 slider Volume 0.4\n"
        "0.3 key down A\n"
        "0.3 tilt 0.5\n"
        "0.3 platform android\n"
        "0.3 touch 7 began 10 20\n");
    // 0.3 s is frame 18, so after frame 17 nothing may have changed yet.
    runTo(17);
    EXPECT_TRUE(changedTo.empty());
    EXPECT_FALSE(engine::input().getKey(engine::Key::A));
    runTo(18);
    // Comparing the whole list also shows that the slider reported a single change.
    EXPECT_EQ(changedTo, std::vector<float>{0.4f});
    EXPECT_TRUE(engine::input().getKeyDown(engine::Key::A));
    EXPECT_FLOAT_EQ(engine::input().acceleration().x, 0.5f);
    EXPECT_EQ(engine::input().platform(), engine::Platform::Android);
    ASSERT_EQ(engine::input().touchCount(), 1);
    EXPECT_EQ(engine::input().getTouch(0).fingerId, 7);
    // One more frame without events separates state from edges: the key stays held but is no
    // longer newly down, and the finger that began is now stationary.
    runTo(19);
    EXPECT_TRUE(engine::input().getKey(engine::Key::A));
    EXPECT_FALSE(engine::input().getKeyDown(engine::Key::A)) << "the feeder starts the input's frame";
    EXPECT_EQ(engine::input().getTouch(0).phase, engine::TouchPhase::Stationary);
}

TEST_F(TimelineScene, AControlNotOnScreenIsLoggedWithItsLine) {
    // An inactive button still exists in the world, but it is not on screen and so cannot be
    // pressed.
    go->object().setActive(false);
    test::LogLines log(engine::log::Level::Error);
    start("# hidden\n0 press Go\n0 slider Nothing 1\n");
    runTo(3);
    EXPECT_TRUE(pressedAt.empty());
    // Three frames have run, so exactly two lines also means that a failed event is not tried
    // again each frame.
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[0], "Input timeline line 2: no on-screen control named 'Go'");
    EXPECT_EQ(log.lines[1], "Input timeline line 3: no slider named 'Nothing' on screen");
}

}  // namespace
}  // namespace app
