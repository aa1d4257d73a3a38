// Pop-up messages of the built-in scene on screen: messages that show while others still fade take
// lines of their own, and none covers the training panel, at a desktop's and a phone's aspect ratios.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/scene.h"
#include "engine/input/input.h"
#include "engine/object/object.h"
#include "engine/object/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/device_services.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"
#include "game/flow/message_lines.h"
#include "game/flow/scenes.h"
#include "game/hud/ui_stuff.h"

namespace {

constexpr double kDt = 1.0 / 60.0;
const engine::Vec2 kScreens[] = {{1280.f, 720.f}, {2532.f, 1170.f}, {1024.f, 768.f}};

// Strict comparisons let edges touch: a rect ending at y 40 and one starting at y 40 do not
// overlap, so lines stacked without a gap still pass.
bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

class MessageLinesTest : public ::testing::Test {
protected:
    // Input and stored settings are cleared before the scene is built, so nothing an earlier test
    // left behind can shape it.
    MessageLinesTest() {
        engine::input().clear();
        engine::settings().deleteAll();
        refs = content::buildScene(world);
        step(1);
        lines = world.findComponent<game::MessageLines>();
    }
    void step(int frames) {
        while (frames-- > 0) world.step(kDt);
    }
    /// The messages on screen now.
    std::vector<const engine::Object*> shown() const {
        std::vector<const engine::Object*> out;
        const engine::Object& sample = lines->sample->object();
        // Messages are siblings of the sample label, so the sample itself is skipped and inactive
        // siblings are not counted. The result follows child order, not the order of showing.
        for (const engine::Object* o : sample.parent()->children())
            if (o != &sample && o->activeInHierarchy()) out.push_back(o);
        return out;
    }
    // Compares each pair once per screen size: three messages give three pairs on each of the
    // three screens. A null panel skips the panel check.
    void expectApart(const std::vector<const engine::Object*>& messages, const engine::Object* panel) {
        for (engine::Vec2 screen : kScreens) {
            SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
            for (std::size_t i = 0; i < messages.size(); ++i) {
                const engine::Rect a = engine::screenRect(*messages[i], screen);
                // Screen y counts up from the bottom edge, so this catches a stack that has grown
                // down off the screen.
                EXPECT_GE(a.y, 0.f);
                for (std::size_t j = i + 1; j < messages.size(); ++j)
                    EXPECT_FALSE(overlap(a, engine::screenRect(*messages[j], screen))) << i << " and " << j;
                if (panel) {
                    EXPECT_FALSE(overlap(a, engine::screenRect(*panel, screen))) << i << " and the panel";
                }
            }
        }
    }

    // Declared before the physics and the refs because the physics takes the world by reference
    // and must be destroyed first.
    engine::World world;
    engine::PhysicsWorld physics{world};
    content::SceneRefs refs;
    // Points into the world and stays null if the scene has no such component, so each test that
    // uses it asserts it first.
    game::MessageLines* lines = nullptr;
};

TEST_F(MessageLinesTest, MessagesThatOverlapInTimeTakeLinesOfTheirOwn) {
    ASSERT_NE(lines, nullptr);
    game::UiStuff& ui = *refs.ui;
    ui.ShowMessage("+1 Zombie Shots.", {0, 1, 0, 1});
    ui.ShowMessage("Head Shots !!!", {1, 0, 0, 1});
    step(1);
    // Arrives one frame after the other two, so the test covers both messages of the same frame
    // and one joining them while they show.
    ui.ShowMessage("Time added +30 sec !!!", {0, 1, 0, 1});
    step(1);
    ASSERT_EQ(shown().size(), 3u);
    expectApart(shown(), nullptr);

    // once they have faded, one message now and one half a second later: the later one takes the next
    // line; a third, after the first has gone, takes the freed first line, clear of the one still fading
    step(90);
    ASSERT_TRUE(shown().empty());
    ui.ShowMessage(" Speed change by +33% ", {0, 1, 0, 1});
    step(30);
    ui.ShowMessage("+1 Zombie Shots.", {0, 1, 0, 1});
    step(1);
    ASSERT_EQ(shown().size(), 2u);
    expectApart(shown(), nullptr);
    // The first message is now 71 frames old, about 1.2 s, and gone; the second is 41 frames old,
    // about 0.7 s, and still fading.
    step(40);
    ASSERT_EQ(shown().size(), 1u);
    ui.ShowMessage("Head Shots !!!", {1, 0, 0, 1});
    step(1);
    ASSERT_EQ(shown().size(), 2u);
    expectApart(shown(), nullptr);
    EXPECT_EQ(lines->lineOf(*shown()[0]) + lines->lineOf(*shown()[1]), 1);  // lines 0 and 1
    step(120);
    EXPECT_TRUE(shown().empty());
}

TEST_F(MessageLinesTest, MessagesDuringTrainingStayClearOfItsPanel) {
    ASSERT_NE(lines, nullptr);
    refs.scenes->TrainingSeason();
    // 2.5 s lets the switch to training finish; the panel has to be showing for the comparison to
    // mean anything.
    step(150);
    const engine::Object* panel = lines->panel.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->activeInHierarchy());
    // Four at once make a taller stack than the other test does, and equal texts must still get a
    // line each.
    for (int i = 0; i < 4; ++i) refs.ui->ShowMessage("Head Shots !!!", {1, 0, 0, 1});
    step(1);
    ASSERT_EQ(shown().size(), 4u);
    expectApart(shown(), panel);
}

TEST_F(MessageLinesTest, AStoreButtonSaysTheStorePageIsOpening) {
    engine::RecordingDeviceServices device;
    engine::setDeviceServices(&device);
    engine::Object* opening = refs.startScreen->findChild("Opening");
    ASSERT_NE(opening, nullptr);
    auto* word = opening->getComponent<engine::TextLabel>();
    EXPECT_EQ(word->text(), "Opening...");
    // The label stays in the scene at zero alpha, so its visibility is read from the colour, not
    // from whether it is active.
    EXPECT_FLOAT_EQ(word->color.a, 0.f);
    for (const char* name : {"More", "RateUs"}) {
        refs.startScreen->findChild(name)->getComponent<engine::Button>()->click();
        step(1);
        EXPECT_FLOAT_EQ(word->color.a, 1.f) << name;
        // Waiting out the fade brings alpha back to 0, so the second button has to raise the label
        // by itself.
        step(150);
        EXPECT_FLOAT_EQ(word->color.a, 0.f) << name;
    }
    EXPECT_EQ(device.openedUrls().size(), 2u);
    // The device is local to this test, so the global pointer to it is cleared before it goes out
    // of scope.
    engine::setDeviceServices(nullptr);
}

}  // namespace
