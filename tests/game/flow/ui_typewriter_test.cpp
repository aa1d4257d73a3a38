// The typewriter on a small scene: a label, a looping typing sound, the frame loop at 60 frames a second
// (so each 0.03-second character wait lasts two frames).

#include "game/flow/ui_typewriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/object/world.h"

namespace game {
namespace {

// The clip loops, so it does not end by itself: when isPlaying turns false, the typewriter has
// stopped it.
class TypewriterTest : public ::testing::Test {
protected:
    TypewriterTest() {
        label.setText("old text");
        auto clip = std::make_shared<engine::AudioClip>();
        clip->samples.assign(4410, 0.1f);
        sound.clip = clip;
        sound.loop = true;
        typewriter.textBox = label;
        typewriter.typesoundaudios = sound;
        // Set after "old text", so texts holds only later changes, in order; other labels are told
        // apart by address.
        engine::TextLabel::setChangeListener([this](const engine::TextLabel& l, const std::string& text) {
            if (&l == &label) texts.push_back(text);
        });
    }
    // The listener is static and holds this fixture's address, so it is cleared before the members
    // it writes to are destroyed.
    ~TypewriterTest() override { engine::TextLabel::setChangeListener({}); }

    void frames(int n) {
        while (n-- > 0) world.step(1.0 / 60.0);
    }

    // Declared before the references below, which are initialised from it in declaration order.
    engine::World world;
    engine::Object& host = world.createObject("Message");
    engine::TextLabel& label = host.addComponent<engine::TextLabel>();
    engine::AudioSource& sound = host.addComponent<engine::AudioSource>();
    UI_Typewriter& typewriter = host.addComponent<UI_Typewriter>();
    std::vector<std::string> texts;
};

TEST_F(TypewriterTest, TypesOneCharacterAStepWithSemicolonsAsLineBreaks) {
    typewriter.ShowThings("abc;defgh");
    EXPECT_TRUE(sound.isPlaying());
    // The empty text comes at once and each character after a two-frame wait: nine characters, the
    // semicolon included, take 18 frames.
    frames(18);
    EXPECT_EQ(texts, (std::vector<std::string>{"", "a", "ab", "abc", "abc\n", "abc\nd", "abc\nde", "abc\ndef",
                                               "abc\ndefg", "abc\ndefgh"}));
    frames(1);
    EXPECT_TRUE(sound.isPlaying());  // the tenth wait is still running
    // Frame 20 ends the wait that follows the last character, and only then does the sound stop.
    frames(1);
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_EQ(label.text(), "abc\ndefgh");
}

TEST_F(TypewriterTest, AnEmptyTextClearsTheLabelAndStopsTheSoundAtOnce) {
    typewriter.ShowThings("");
    EXPECT_EQ(label.text(), "");
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_EQ(typewriter.routineCount(), 0u);
}

TEST_F(TypewriterTest, StoppingHalfwayKeepsThePartialTextAndSilencesTheSound) {
    typewriter.ShowThings("training");
    // Three waits of two frames, so "t", "tr" and "tra" have been shown.
    frames(6);
    typewriter.StopThings();
    EXPECT_EQ(label.text(), "tra");
    EXPECT_FALSE(sound.isPlaying());
    frames(30);
    EXPECT_EQ(label.text(), "tra");
}

TEST_F(TypewriterTest, ANewTextWaitsForTheOneBeingTypedAndATimeToReadIt) {
    typewriter.ShowThings("abcdefgh");
    frames(4);
    ASSERT_EQ(label.text(), "ab");
    typewriter.ShowThings("first");
    typewriter.ShowThings("xyz");  // the latest waiting text only
    EXPECT_EQ(typewriter.routineCount(), 1u);
    // Frame 20 in all: the eighth letter came at frame 16 and its wait ended at 18.
    frames(16);
    EXPECT_EQ(label.text(), "abcdefgh") << "typed to its end";
    texts.clear();
    frames(60);
    EXPECT_EQ(label.text(), "abcdefgh") << "and left to be read";
    EXPECT_FALSE(sound.isPlaying());
    frames(30);
    // "first" is missing because "xyz" replaced it while it waited. The leading empty text shows
    // that the label is cleared only when the new message begins.
    EXPECT_EQ(texts, (std::vector<std::string>{"", "x", "xy", "xyz"}));
    EXPECT_EQ(label.text(), "xyz");
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_EQ(typewriter.routineCount(), 0u);
}

TEST_F(TypewriterTest, StoppingDropsAWaitingText) {
    typewriter.ShowThings("abcdefgh");
    frames(4);
    typewriter.ShowThings("xyz");
    typewriter.StopThings();
    // Far longer than the 90 frames in which the test above sees a waiting text typed out.
    frames(200);
    EXPECT_EQ(label.text(), "ab");
    typewriter.ShowThings("new");
    // Three letters need six frames, so after a stop a new text starts without the reading pause.
    frames(10);
    EXPECT_EQ(label.text(), "new");
}

TEST_F(TypewriterTest, AccentedLettersAreNeverCutInHalf) {
    typewriter.ShowThings("é;ü");
    frames(10);
    // An accented letter takes two bytes in UTF-8; a step of one byte would add a broken text
    // before each whole letter.
    EXPECT_EQ(texts, (std::vector<std::string>{"", "é", "é\n", "é\nü"}));
}

}  // namespace
}  // namespace game
