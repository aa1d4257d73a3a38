/*
 * Exercises the table that decides which game key a physical key stands for. Each resolve call
 * passes a physical code with the game key it means by default, or nullopt if it has none, and a
 * binding made on that code wins over this default. The steps within a test build on each other,
 * as one KeyBindings carries its bindings from check to check.
 */
#include "engine/input/key_bindings.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr int kJ = 13, kK = 14, kA = 4;  // physical codes as SDL numbers them

TEST(KeyBindings, AMovedKeyAnswersToItsNewKeyAloneAndEachPhysicalKeyToOneGameKey) {
    KeyBindings b;
    EXPECT_EQ(b.resolve(kA, Key::A), Key::A) << "unmoved, a key is its own";
    EXPECT_EQ(b.resolve(kJ, std::nullopt), std::nullopt) << "a key the game has no use for";

    ASSERT_TRUE(b.bind(Key::A, kJ));
    EXPECT_EQ(b.resolve(kJ, std::nullopt), Key::A);
    // Binding A to J also silences physical A, though Key::A is still passed as its default.
    EXPECT_EQ(b.resolve(kA, Key::A), std::nullopt) << "moved: its own key no longer steers";
    EXPECT_EQ(b.resolve(kA, Key::D), Key::D) << "other keys stay";

    // J given to D is taken from A, which is its own again.
    ASSERT_TRUE(b.bind(Key::D, kJ));
    EXPECT_EQ(b.resolve(kJ, std::nullopt), Key::D);
    EXPECT_EQ(b.physicalOf(Key::A), KeyBindings::kOwn);
    EXPECT_EQ(b.resolve(kA, Key::A), Key::A);

    // A swap: W on physical A, A on physical K.
    ASSERT_TRUE(b.bind(Key::W, kA));
    ASSERT_TRUE(b.bind(Key::A, kK));
    // Physical A defaults to Key::A, but W now holds that code, so W answers.
    EXPECT_EQ(b.resolve(kA, Key::A), Key::W);
    EXPECT_EQ(b.resolve(kK, std::nullopt), Key::A);

    b.reset();
    EXPECT_EQ(b.resolve(kA, Key::A), Key::A);
    EXPECT_EQ(b.resolve(kJ, std::nullopt), std::nullopt);
}

TEST(KeyBindings, ACodeThatIsNoKeyChangesNothing) {
    KeyBindings b;
    ASSERT_TRUE(b.bind(Key::A, kJ));
    // One below zero, one just past the upper bound and one far past it.
    for (const int bad : {-1, KeyBindings::kMostPhysical + 1, 99999}) {
        EXPECT_FALSE(b.bind(Key::A, bad)) << bad;
        // A refused bind keeps the earlier binding to J rather than resetting it.
        EXPECT_EQ(b.physicalOf(Key::A), kJ);
    }
}

TEST(KeyBindings, NamesAMovedKeyByTheKeyboardLayerOrByNumber) {
    KeyBindings b;
    b.bind(Key::LeftControl, kJ);
    EXPECT_EQ(b.shownName(Key::A, "A"), "A");
    // With nameOf unset the name is built from the code, so kJ = 13 gives "key 13".
    EXPECT_EQ(b.shownName(Key::LeftControl, "LeftControl"), "key 13") << "no keyboard layer: its number";
    b.nameOf = [](int physical) { return physical == kJ ? std::string("J") : std::string(); };
    EXPECT_EQ(b.shownName(Key::LeftControl, "LeftControl"), "J");
    b.listenFor(Key::S);
    EXPECT_EQ(b.listening(), Key::S);
    b.stopListening();
    EXPECT_EQ(b.listening(), std::nullopt);
}

}  // namespace
}  // namespace engine
