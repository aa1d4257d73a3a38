// The training's messages on the built-in scene at every frame rate, and with hitches of a third of a
// second: each is typed at its 60 Hz pace, and a touch on the panel closes only the message of the step
// on show, never the next step's text held back behind the last one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/process_state.h"
#include "content/scene.h"
#include "engine/input/input.h"
#include "engine/object/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/widgets.h"
#include "game/flow/training_system.h"
#include "game/flow/ui_typewriter.h"

namespace game::test {
namespace {

struct FrameCase {
    const char* name;
    double dt;  /// seconds of a frame
    /// a frame of a third of a second as each second passes
    bool hitches = false;
};

void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr int kFinger = 3;

std::string shown(const std::string& text) {
    std::string s = text;
    std::replace(s.begin(), s.end(), ';', '\n');
    return s;
}

class TrainingPaceTest : public ::testing::TestWithParam<FrameCase> {
protected:
    TrainingPaceTest() {
        content::resetProcessState(5, {1280, 720});
        engine::settings().deleteAll();
        refs = content::buildScene(world);
        world.addSystem(pointer);
        training = refs.training.get();
        engine::TextLabel::setChangeListener([this](const engine::TextLabel& l, const std::string& text) {
            if (&l != message()) return;
            texts.push_back(text);
            at.push_back(world.time().time());
        });
        seconds(0.2);
    }
    ~TrainingPaceTest() override {
        engine::TextLabel::setChangeListener({});
        world.removeSystem(pointer);
    }

    void frame() {
        const FrameCase& c = GetParam();
        const double t = world.time().realTime();
        engine::input().beginFrame();
        world.step(c.hitches && std::floor(t + c.dt) > std::floor(t) ? 1.0 / 3.0 : c.dt);
    }
    void seconds(double s) {
        const double end = world.time().time() + s - 1e-9;
        while (world.time().time() < end) frame();
    }
    template <class Done>
    bool until(Done done, double limit) {
        const double end = world.time().time() + limit;
        while (!done() && world.time().time() < end) frame();
        return done();
    }
    double longestFrame() const { return GetParam().hitches ? 1.0 / 3.0 : GetParam().dt; }

    /// A finger taps the on-screen control of that name, over two frames as a player's tap comes.
    void tap(const std::string& name) {
        engine::Vec2 centre;
        ASSERT_TRUE(engine::UiEvents::centerOf(world, name, {1280.f, 720.f}, centre)) << name;
        engine::input().beginFrame();
        engine::input().touch(kFinger, engine::TouchPhase::Began, centre);
        world.step(GetParam().dt);
        engine::input().beginFrame();
        engine::input().touch(kFinger, engine::TouchPhase::Ended, centre);
        world.step(GetParam().dt);
    }
    /// A key goes down or up, seen in a frame of the case.
    void setKey(engine::Key key, bool down) {
        engine::input().beginFrame();
        engine::input().setKey(key, down);
        world.step(GetParam().dt);
    }
    void enterTraining() {
        tap("Training");
        ASSERT_TRUE(until([&] { return training->isActiveAndEnabled(); }, 1.5));
        entered = world.time().time();
    }
    const engine::TextLabel* message() const {
        return training ? training->textMessage->getComponent<engine::TextLabel>() : nullptr;
    }
    bool panelShown() const { return training->panel->activeInHierarchy(); }
    /// Game time the message label first took `text`, at or after `from`; negative when it never did.
    double shownAt(const std::string& text, double from) const {
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == text && at[i] >= from) return at[i];
        return -1;
    }

    engine::World world;
    engine::PhysicsWorld physics{world};
    engine::UiEvents pointer{engine::input()};
    content::SceneRefs refs;
    TrainingSystem* training = nullptr;
    std::vector<std::string> texts;
    std::vector<double> at;
    double entered = 0;
};

TEST_P(TrainingPaceTest, EachMessageIsTypedAtItsSixtyHertzPace) {
    enterTraining();
    const std::string text = shown(training->messages[0]);
    ASSERT_TRUE(until([&] { return message()->text() == text; }, 10));
    // a character every two 60 Hz frames (0.03 s at 60 frames a second), as many as are due in a long frame
    const double took = shownAt(text, entered) - entered;
    EXPECT_NEAR(took, double(text.size()) * 2.0 / 60.0, longestFrame() + 1e-6);
    // the label grew character by character towards the text, never past it
    std::size_t last = 0;
    for (const std::string& t : texts) {
        ASSERT_EQ(text.compare(0, t.size(), t), 0) << t;
        EXPECT_GE(t.size(), last);
        last = t.size();
    }
    if (GetParam().dt <= 1.0 / 60 + 1e-9 && !GetParam().hitches) {
        EXPECT_GE(texts.size(), text.size()) << "each character on a frame of its own";
    }
}

TEST_P(TrainingPaceTest, ATouchWhileTheLastStepsTextStillShowsLeavesTheNextStepsMessageUp) {
    enterTraining();
    // the steering step passed as soon as it shows, while its long text is still being typed
    ASSERT_TRUE(until([&] { return training->elements[0]->activeSelf(); }, 1.5));
    setKey(engine::Key::D, true);
    // (its report hands the zombie's text to the typewriter, which holds it behind the steering text)
    ASSERT_TRUE(until([&] { return training->typewriter->textWaiting(); }, 2.0));
    setKey(engine::Key::D, false);
    const std::string next = shown(training->messages[1]);

    // the player taps the panel every quarter of a second, from then on
    double nextFrom = -1;  // when the zombie's text first showed on the panel
    bool closed = false;
    for (int i = 0; i < 60 && !closed; ++i) {
        const std::string before = message()->text();
        if (nextFrom < 0 && !before.empty() && next.compare(0, before.size(), before) == 0)
            nextFrom = world.time().time();
        tap("Message");
        if (panelShown()) {
            seconds(0.25);
            continue;
        }
        closed = true;
        SCOPED_TRACE(world.time().time() - entered);
        ASSERT_GE(nextFrom, 0) << "the panel closed before the zombie's text showed";
        // as long as a step's text is up when its message first takes a touch (its element shown a second)
        EXPECT_GE(world.time().time() - nextFrom, 2.0 - 0.25 - 2 * longestFrame())
            << "the zombie's text was up two seconds";
        EXPECT_EQ(next.compare(0, before.size(), before), 0) << before;
        EXPECT_GE(before.size(), 20u);
    }
    ASSERT_TRUE(closed) << "a touch closes the zombie's message in the end";
    EXPECT_TRUE(training->elements[1]->activeSelf()) << "the zombie shows";
    EXPECT_FALSE(training->typewriter->textWaiting());
}

INSTANTIATE_TEST_SUITE_P(FrameRates, TrainingPaceTest,
                         ::testing::Values(FrameCase{"30Hz", 1.0 / 30}, FrameCase{"60Hz", 1.0 / 60},
                                           FrameCase{"144Hz", 1.0 / 144}, FrameCase{"3Hz", 1.0 / 3},
                                           FrameCase{"60HzWithHitches", 1.0 / 60, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace game::test
