// The first-run picture of the controls: keys in words on a desktop, the tilt picture and its line on a
// phone, fading in and out with the black of the first start.

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/flow/first_run_hint.h"
#include "tests/game/flow/flow_fixture.h"

namespace game::test {
namespace {

TEST(FirstRunHintTest, ADesktopIsShownTheKeysAndAPhoneTheTilt) {
    for (engine::Platform platform : {engine::Platform::Other, engine::Platform::Android}) {
        const bool phone = platform != engine::Platform::Other;
        SCOPED_TRACE(phone ? "phone" : "desktop");
        engine::input().clear();
        engine::input().setPlatform(platform);
        FlowScene scene;
        scene.frames(1);
        auto* hint = scene.refs.manager->object().getComponent<FirstRunHint>();
        ASSERT_NE(hint, nullptr);
        EXPECT_FLOAT_EQ(hint->words->color.a, 0.f);
        scene.press("Start");
        scene.seconds(0.5);  // black, the first-run picture on it
        EXPECT_FLOAT_EQ(hint->words->color.a, 1.f);
        EXPECT_EQ(hint->words->text(), phone ? hint->phoneText : hint->desktopText);
        EXPECT_NE(hint->words->text().find(phone ? "Tilt" : "A / D"), std::string::npos);
        EXPECT_EQ(scene.scenes().PhoneTilt->object().activeInHierarchy(), phone);
        scene.seconds(4.0);
        EXPECT_FLOAT_EQ(hint->words->color.a, 0.f) << "faded with the picture";
    }
    engine::input().setPlatform(engine::Platform::Other);
}

}  // namespace
}  // namespace game::test
