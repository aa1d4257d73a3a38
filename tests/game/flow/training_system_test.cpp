// The training sequence on the run flow's scene: a training root built here with plain objects as its
// elements, so that only the steps' timing, the message touches and the hand-over to the manager show.

#include "game/flow/training_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "game/flow/ui_typewriter.h"
#include "tests/engine/core/log_capture.h"
#include "tests/game/flow/flow_fixture.h"

namespace game::test {
namespace {

/// 75 characters: typed at two frames each, it is still being typed 2 s after its step began.
const std::string kLongText = "Drag on the screen to aim;the gun and shoot the zombie with FIRE or left Ctrl";

class TrainingStepsTest : public ::testing::Test {
protected:
    void build(int elementCount, std::vector<std::string> texts) {
        engine::World& world = *scene.world;
        root = &world.createObject("Training");
        root->setActive(false);
        panel = &world.createObject("Panel", root);
        engine::Object& text = world.createObject("Message", panel);
        label = &text.addComponent<engine::TextLabel>();
        sound = &root->addComponent<engine::AudioSource>();
        auto clip = std::make_shared<engine::AudioClip>();
        clip->samples.assign(4410, 0.1f);
        sound->clip = clip;
        sound->loop = true;
        auto& typewriter = root->addComponent<UI_Typewriter>();
        typewriter.textBox = *label;
        typewriter.typesoundaudios = *sound;
        training = &root->addComponent<TrainingSystem>();
        training->typewriter = typewriter;
        training->scene = scene.refs.manager;
        training->panel = *panel;
        training->textMessage = text;
        training->messages = std::move(texts);
        engine::Object& ground = world.createObject("TrainingGround");
        ground.setActive(false);
        training->ground = ground;
        training->carSpot = world.createObject("CarSpot", &ground);
        for (int i = 0; i < elementCount; ++i) {
            engine::Object& e = world.createObject("Element" + std::to_string(i));
            e.setActive(false);
            elements.push_back(&e);
            training->elements.emplace_back(e);
        }
        scene.frames(1);
        scene.recordLabels();
    }
    /// The training screen comes up.
    void enter() { root->setActive(true); }

    bool shown(int element) const { return elements[element]->activeSelf(); }
    bool panelShown() const { return panel->activeSelf() && label->object().activeSelf(); }
    std::vector<std::string> typed() const { return scene.textsOf(*label); }
    /// Games the manager has begun: each sends its "Scene Loaded" event.
    std::size_t gamesStarted() const { return scene.services.customEvents().size(); }

    FlowScene scene;
    engine::Object* root = nullptr;
    engine::Object* panel = nullptr;
    engine::TextLabel* label = nullptr;
    engine::AudioSource* sound = nullptr;
    TrainingSystem* training = nullptr;
    std::vector<engine::Object*> elements;
};

TEST_F(TrainingStepsTest, AStepShowsItsElementAfterASecondAndTakesTheTouchOnlyAfterTwo) {
    build(2, {"Shoot it", "And this", "Done"});
    enter();
    EXPECT_EQ(training->counter, 0);
    EXPECT_TRUE(panelShown());

    scene.seconds(0.9);
    EXPECT_FALSE(shown(0));
    EXPECT_EQ(label->text(), "Shoot it");
    scene.seconds(0.2);
    EXPECT_TRUE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_EQ(training->counter, 1);

    scene.seconds(0.8);  // 1.9 s: the element has not been up for a second yet
    training->TextTouched();
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(training->takeinput);

    scene.seconds(0.2);
    EXPECT_TRUE(training->takeinput);
    training->TextTouched();
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(training->takeinput);

    // the element reports back: the closed panel opens for the next message
    training->CallNext();
    EXPECT_TRUE(panelShown());
    scene.seconds(1.1);
    EXPECT_TRUE(shown(1));
    EXPECT_EQ(label->text(), "And this");
    EXPECT_EQ(gamesStarted(), 0u);
}

TEST_F(TrainingStepsTest, ATouchWhileTypingCutsTheTypingShort) {
    build(1, {kLongText, "Done"});
    enter();
    scene.seconds(2.1);
    const std::string sofar = label->text();
    ASSERT_TRUE(sound->isPlaying());
    ASSERT_LT(sofar.size(), kLongText.size());

    training->TextTouched();
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(sound->isPlaying());
    scene.seconds(2);
    EXPECT_EQ(label->text(), sofar);  // the text stays as far as it got
}

TEST_F(TrainingStepsTest, AnElementDealtWithWhileItsMessageTypesLetsItFinishBeforeTheNextMessage) {
    build(2, {kLongText, "Now this one", "done"});
    enter();
    scene.seconds(1.5);
    ASSERT_TRUE(shown(0));
    ASSERT_LT(label->text().size(), kLongText.size());

    training->CallNext();  // the zombie is shot before its message is out
    std::string whole = kLongText;
    std::replace(whole.begin(), whole.end(), ';', '\n');
    const std::vector<std::string> before = typed();
    scene.seconds(1.5);
    EXPECT_EQ(label->text(), whole) << "typed to its end first";
    scene.seconds(3);
    const std::vector<std::string> texts = typed();
    std::vector<std::string> others;  // writes of anything but the rest of the first text or the second
    for (std::size_t i = before.size(); i < texts.size(); ++i)
        if (std::string_view("Now this one").substr(0, texts[i].size()) != texts[i] &&
            std::string_view(whole).substr(0, texts[i].size()) != texts[i])
            others.push_back(texts[i]);
    EXPECT_TRUE(others.empty()) << others.size() << " writes of another text";
    EXPECT_EQ(label->text(), "Now this one");
    EXPECT_FALSE(sound->isPlaying());
}

TEST_F(TrainingStepsTest, TwoCallsWithinASecondShowTheNextElementWithoutItsOwnMessage) {
    build(3, {"one", "two", "three", "done"});
    enter();
    scene.seconds(1.1);
    training->CallNext();  // a blocker shot twice
    scene.seconds(0.5);
    training->CallNext();
    scene.seconds(1.1);
    EXPECT_TRUE(shown(1));
    EXPECT_TRUE(shown(2));
    EXPECT_EQ(training->counter, 3);
    // "two" was typed twice over itself; "three" never
    const std::vector<std::string> texts = typed();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "t"), 2);
    EXPECT_EQ(label->text(), "two");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "three"), 0);

    training->CallNext();
    scene.seconds(0.5);
    EXPECT_EQ(label->text(), "done");
}

TEST_F(TrainingStepsTest, TwoCallsOnTheLastStepStillLeadToTheClosingMessage) {
    build(2, {"one", "two", "done"});
    enter();
    scene.seconds(1.1);
    training->CallNext();
    training->CallNext();
    scene.seconds(2.1);
    EXPECT_TRUE(shown(1));
    EXPECT_EQ(training->counter, 2);  // the second routine found no element left

    training->CallNext();
    scene.seconds(0.5);
    EXPECT_EQ(label->text(), "done");
    scene.seconds(2.6);
    EXPECT_EQ(gamesStarted(), 1u);
}

TEST_F(TrainingStepsTest, TheClosingMessageStaysUpAndTheRealGameStartsThreeSecondsLater) {
    build(1, {"one", "Ready!"});
    enter();
    scene.seconds(2.1);
    ASSERT_TRUE(training->takeinput);  // the player never closed the step's message

    training->CallNext();
    scene.seconds(0.5);
    EXPECT_EQ(label->text(), "Ready!");
    training->TextTouched();
    EXPECT_TRUE(panelShown());

    training->CallNext();  // a late call during the closing: a second hand-over, dropped by the manager
    scene.seconds(2.4);
    EXPECT_EQ(gamesStarted(), 0u);
    EXPECT_FALSE(scene.manager().sceneChanging);
    scene.seconds(0.2);
    EXPECT_EQ(gamesStarted(), 1u);
    EXPECT_TRUE(scene.manager().sceneChanging);
    scene.seconds(1);
    EXPECT_EQ(gamesStarted(), 1u);
    EXPECT_TRUE(panelShown());
}

TEST_F(TrainingStepsTest, WithoutElementsTheFirstMessageIsTheClosingOne) {
    build(0, {"Nothing to learn"});
    enter();
    scene.seconds(1);
    EXPECT_EQ(label->text(), "Nothing to learn");
    scene.seconds(1.9);
    EXPECT_EQ(gamesStarted(), 0u);
    scene.seconds(0.2);
    EXPECT_EQ(gamesStarted(), 1u);
}

TEST_F(TrainingStepsTest, MissingMessagesAreSkippedAndTheRunStillHandsOver) {
    engine::test::LogLines warnings;
    build(2, {"only one"});
    enter();
    scene.seconds(1.1);
    training->CallNext();
    scene.seconds(1.1);
    EXPECT_TRUE(shown(1));
    EXPECT_EQ(label->text(), "only one");

    training->CallNext();  // the closing step has no message either
    scene.seconds(3.1);
    EXPECT_EQ(gamesStarted(), 1u);
    EXPECT_EQ(warnings.lines.size(), 2u);
}

TEST_F(TrainingStepsTest, EachEntryStartsAgainFromStepZeroWithItsElementsHiddenInPlace) {
    build(2, {"one", "two", "done"});
    elements[0]->setLocalPosition({1.f, 2.f, 3.f});
    enter();
    scene.seconds(1.1);
    training->CallNext();
    scene.seconds(1.1);
    elements[0]->setLocalPosition({9.f, 9.f, 9.f});  // knocked about during the run
    ASSERT_EQ(training->counter, 2);

    root->setActive(false);
    enter();
    EXPECT_EQ(training->counter, 0);
    EXPECT_FALSE(shown(0));
    EXPECT_FALSE(shown(1));
    EXPECT_EQ(elements[0]->localPosition(), engine::Vec3(1.f, 2.f, 3.f));
    scene.seconds(1.1);
    EXPECT_TRUE(shown(0));
    EXPECT_EQ(label->text(), "one");
}

}  // namespace
}  // namespace game::test
