// Typing a message touches no heap a character: the label is handed a view of the text so far. Its own
// executable, as it replaces the global operator new.

#include <gtest/gtest.h>

#include <string>

#include "engine/object/world.h"
#include "engine/ui/widgets.h"
#include "game/flow/ui_typewriter.h"
#include "tests/engine/core/counting_new.h"

namespace game {
namespace {

TEST(TypewriterAllocTest, TypingALongMessageAllocatesNothingACharacter) {
    engine::World world;
    engine::Object& o = world.createObject("Typewriter");
    auto& label = world.createObject("Label").addComponent<engine::TextLabel>();
    auto& typewriter = o.addComponent<UI_Typewriter>();
    typewriter.textBox = label;
    const std::string message =
        "Welcome to training! On the road your car drives itself;and you change lane with A / D.";
    const auto typeOut = [&] {
        for (int f = 0; f < 60 * 5 && typewriter.isRoutineRunning("ShowText"); ++f) world.step(1.0 / 60);
    };
    typewriter.ShowThings(message);  // the label's room and the routine's frame block, once
    typeOut();

    typewriter.ShowThings(message);
    engine::test::takeAllocations();
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(engine::test::takeAllocations(), 1u) << "the counting operator new is not in use";
    typeOut();
    EXPECT_EQ(engine::test::takeAllocations(), 0u);
    EXPECT_FALSE(typewriter.isRoutineRunning("ShowText"));
    std::string shown = message;
    for (char& c : shown)
        if (c == ';') c = '\n';
    EXPECT_EQ(label.text(), shown);
}

}  // namespace
}  // namespace game
