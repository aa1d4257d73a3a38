/*
 * Feeds hand-made RawInput frames to a PausePolicy and checks when it pauses, for which cause, and
 * what ends the pause. Running frames go through runningFrame; the paused cases enter the pause
 * directly with pause(cause) and then try one pausedFrame. The release and the quit choice are
 * fetched with take calls after the frame that caused them. Each table row gets a policy of its
 * own, so no cause carries over.
 */
#include "engine/backends/sdl/pause_policy.h"

#include <gtest/gtest.h>

#include "engine/backends/sdl/pause_menu.h"

namespace engine::sdl {
namespace {

constexpr int kW = 1280, kH = 720;

// Carries the same drawable size the menu is laid out for in the test, so a tap at a button's
// centre lands on that button.
RawInput frame() {
    RawInput raw;
    raw.drawableWidth = kW;
    raw.drawableHeight = kH;
    return raw;
}

Vec2 centreOf(const gl::UiRect& r) {
    return {r.x + r.width / 2, r.y + r.height / 2};
}

TEST(PausePolicyTest, RunningFramesPauseOnEscapeAndOnFocusLossAsTheRulesSay) {
    struct Case {
        const char* name;
        bool pauseOnFocusLoss, escapePauses, pausePressed, focusLost;
        PausePolicy::Cause expected;
    };
    using C = PausePolicy::Cause;
    // The four flags are the two rules, pauseOnFocusLoss and escapePauses, then the frame's two
    // events, pausePressed and focusLost. An event whose rule is off leaves the cause at None.
    const Case cases[] = {
        {"escape", true, true, true, false, C::Player},
        {"escape and focus loss together: the player's", true, true, true, true, C::Player},
        {"focus loss", true, false, false, true, C::Focus},
        {"focus loss, rule off", false, true, false, true, C::None},
        {"escape, rule off", true, false, true, false, C::None},
        {"nothing", true, true, false, false, C::None},
    };
    for (const Case& c : cases) {
        PausePolicy policy;
        policy.reset(c.pauseOnFocusLoss, c.escapePauses);
        RawInput raw = frame();
        raw.pausePressed = c.pausePressed;
        raw.focusLost = c.focusLost;
        EXPECT_EQ(policy.runningFrame(raw), c.expected != C::None) << c.name;
        EXPECT_EQ(policy.cause(), c.expected) << c.name;
        EXPECT_EQ(policy.takeRelease(), c.expected != C::None) << c.name << ": the pausing frame lets go";
        EXPECT_FALSE(policy.takeRelease()) << c.name << ": once";
    }
}

TEST(PausePolicyTest, PausedFramesResumeOnlyForTheirCauseOrAButton) {
    const PauseMenu menu = PauseMenu::layout(kW, kH);
    struct Case {
        const char* name;
        PausePolicy::Cause cause;
        bool quitOffered, pausePressed, focusGained;
        bool tap;
        Vec2 tapAt;
        bool resumes, quits;
    };
    using C = PausePolicy::Cause;
    // Focus coming back ends only a pause that losing it began, while escape ends that one too. A
    // tap on quit resumes and quits when quit is offered, and does nothing when it is not.
    const Case cases[] = {
        {"focus back after a focus loss", C::Focus, false, false, true, false, {}, true, false},
        {"focus back after the player paused", C::Player, false, false, true, false, {}, false, false},
        {"escape after a focus loss", C::Focus, false, true, false, false, {}, true, false},
        {"tap on resume", C::Player, true, false, false, true, centreOf(menu.resume), true, false},
        {"tap on quit, offered", C::Player, true, false, false, true, centreOf(menu.quit), true, true},
        {"tap on quit, not offered", C::Player, false, false, false, true, centreOf(menu.quit), false, false},
        {"tap beside the buttons", C::Player, true, false, false, true, {5.f, 5.f}, false, false},
    };
    for (const Case& c : cases) {
        PausePolicy policy;
        policy.reset(true, true);
        policy.setQuitOffered(c.quitOffered);
        policy.pause(c.cause);
        RawInput raw = frame();
        raw.pausePressed = c.pausePressed;
        raw.focusGained = c.focusGained;
        // tapAt is (0, 0) in the rows without a tap, so pausedTap has to say whether the point
        // counts.
        raw.pausedTap = c.tap;
        raw.pausedTapAt = c.tapAt;
        EXPECT_EQ(policy.pausedFrame(raw), c.resumes) << c.name;
        // Choosing quit also ends the pause, so this follows resumes and not quits.
        EXPECT_EQ(policy.paused(), !c.resumes) << c.name;
        EXPECT_EQ(policy.takeQuitChoice(), c.quits) << c.name;
    }
}

}  // namespace
}  // namespace engine::sdl
