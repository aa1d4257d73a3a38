// The end of a run and the switches around it on the built-in flow: one end sequence whatever the
// countdown does meanwhile, the record it stores, a fresh fuel label and play time for the next run, and
// no press through a switch's fade.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/render/screen.h"
#include "engine/ui/ui_events.h"
#include "tests/engine/ui/touch_script.h"
#include "tests/game/flow/flow_fixture.h"

namespace game::test {
namespace {

/// seconds from a press of Start to the first tick of the countdown's label
constexpr double kCountdownStart = 3.34;

class RunEndTest : public ::testing::Test {
protected:
    /// Runs frame by frame until the fuel label reads `text`; false when it never does within `limit`.
    bool runUntilFuel(const std::string& text, double limit) {
        for (int i = 0; i < framesFor(limit); ++i) {
            if (scene.timer().timer->text() == text) return true;
            scene.frames(1);
        }
        return false;
    }

    FlowScene scene;
};

struct CrashCase {
    /// seconds after the label turns 10
    double after;
    /// seconds a frame
    double dt;
};

/// "At5Every33ms": hundredths of a second after the label turns 10, milliseconds a frame
std::string caseName(const CrashCase& c) {
    return "At" + std::to_string(std::lround(c.after * 100)) + "Every" +
           std::to_string(std::lround(1000 * c.dt)) + "ms";
}

void PrintTo(const CrashCase& c, std::ostream* out) {
    *out << caseName(c);
}

class CrashNearTheEnd : public RunEndTest, public ::testing::WithParamInterface<CrashCase> {
protected:
    void step(double seconds) {
        const double dt = GetParam().dt;
        for (long n = std::lround(std::ceil(seconds / dt - 1e-9)); n > 0; --n) scene.world->step(dt);
    }
};

// A crash at 10 s of fuel left ends the run 10 s later; the countdown, left alone, would have reached 0 in
// the third of a second between the end sequence clearing its guard and the game screen switching off.
TEST_P(CrashNearTheEnd, GivesOneEndSequenceAndStoresTheCrashedRun) {
    const CrashCase c = GetParam();
    step(c.dt);
    scene.press("Start");
    for (double t = 0; scene.timer().timer->text() != "Fuel Timer: 10"; t += c.dt) {
        ASSERT_LT(t, 60.0) << "the fuel label never read 10";
        step(c.dt);
    }
    for (int i = 0; i < 7; ++i) scene.points().incrimentZombie();
    step(c.after);
    scene.recordLabels();
    scene.manager().gameOver(false);
    EXPECT_EQ(scene.services.store.getInt("Time"), 50);
    EXPECT_EQ(scene.services.store.getInt("Zombie"), 7);

    step(15.0);
    EXPECT_EQ(scene.carStops, 1);
    EXPECT_EQ(scene.services.store.getInt("Time"), 50);
    EXPECT_EQ(scene.services.store.getInt("Zombie"), 7);
    EXPECT_TRUE(scene.textsOf(*scene.timer().timer).empty()) << "the fuel stopped draining at the crash";
    EXPECT_EQ(scene.refs.points->textTime->text(), "Time: 50");
    EXPECT_TRUE(scene.refs.startScreen->activeInHierarchy());

    scene.press("Start");  // taken at once: no second end sequence holds the guard
    EXPECT_TRUE(scene.manager().sceneChanging);
    EXPECT_EQ(scene.scenes().gamenumber, 2);
}

std::vector<CrashCase> crashCases() {
    std::vector<CrashCase> out;
    for (double dt : {1.0 / 30, 1.0 / 60, 1.0 / 144, 1.0 / 3})
        for (double after : {0.05, 0.2, 0.3, 0.45, 0.6}) out.push_back({after, dt});
    return out;
}

INSTANTIATE_TEST_SUITE_P(SecondsAfterTen, CrashNearTheEnd, ::testing::ValuesIn(crashCases()),
                         [](const auto& info) { return caseName(info.param); });

TEST_F(RunEndTest, TheNextRunStartsWithAFullTankAndNoPlayTime) {
    scene.timer().startTime = 8;
    scene.frames(1);
    scene.press("Start");
    scene.seconds(kCountdownStart + 8 + 0.6);  // 3 to 0 on the label, then the game over
    ASSERT_EQ(scene.carStops, 1);
    EXPECT_EQ(scene.services.store.getInt("Time"), 8);
    scene.seconds(5.0 + 0.7);
    ASSERT_TRUE(scene.refs.startScreen->activeInHierarchy());

    scene.press("Start");
    scene.seconds(2.34);  // the game screen shows, under the fading black
    ASSERT_TRUE(scene.refs.gameScreen->activeInHierarchy());
    EXPECT_EQ(scene.timer().timer->text(), "Fuel Timer: 8");
    EXPECT_EQ(scene.timer().finalMessage->color.a, 0.f) << "the last run's large 0 is gone";

    scene.seconds(0.5);  // set up, the countdown not started yet: a crash now has no play time
    scene.manager().gameOver(false);
    EXPECT_EQ(scene.points().playTime, 0);
    scene.seconds(5.1);
    EXPECT_EQ(scene.points().textTimeFinal->text(), "Time played: ");
    EXPECT_EQ(scene.services.store.getInt("Time"), 8);
}

// The pointer path over the built-in screens: a switch's fade takes every press while it covers them.
class FadeTest : public RunEndTest {
protected:
    void SetUp() override {
        engine::Screen::set(1280, 720);
        engine::input().clear();
        scene.world->addSystem(script);
        scene.world->addSystem(pointer);
        scene.frames(1);
        for (const char* name : {"Start", "Training", "More", "RateUs"}) centres[name] = centre(name);
    }
    void TearDown() override {
        scene.world->removeSystem(pointer);
        scene.world->removeSystem(script);
        engine::input().clear();
    }
    engine::Vec2 centre(const char* name) {
        engine::Vec2 at{0.f};
        EXPECT_TRUE(engine::UiEvents::centerOf(*scene.world, name, {1280.f, 720.f}, at)) << name;
        return at;
    }
    /// A tap where the named start-screen control lies, a frame long, in the next frame.
    void tap(const char* name, int finger = 1) { script.tap(scene.frame() + 1, finger, centres.at(name), 1); }

    std::map<std::string, engine::Vec2> centres;

    engine::test::TouchScript script{engine::input()};
    engine::UiEvents pointer{engine::input()};
};

TEST_F(FadeTest, TapsUnderTheGameStartFadeReachNothing) {
    tap("Start");
    scene.frames(3);
    ASSERT_TRUE(scene.manager().sceneChanging);
    const uint64_t pressed = scene.frame();
    for (double at : {0.1, 0.5, 2.0}) {  // seconds after the press: fading to black, black, black
        scene.frames(framesFor(at) - static_cast<int>(scene.frame() - pressed));
        tap("Training", 1);
        tap("More", 2);
        tap("RateUs", 3);
        scene.frames(3);
    }
    scene.seconds(3.0);
    EXPECT_TRUE(scene.services.device.openedUrls().empty());
    EXPECT_EQ(scene.scenes().gamenumber, 1);
    EXPECT_TRUE(scene.refs.gameScreen->activeInHierarchy());
    EXPECT_FALSE(scene.refs.trainingScreen->activeInHierarchy()) << "no training screen flashed up";
}

TEST_F(FadeTest, TheStartScreenTakesTapsAgainOnceItsFadeIsGone) {
    tap("Training");
    scene.frames(3);
    scene.seconds(1.5);  // fading back in over the training screen
    tap("Training");     // the start screen is gone: nothing under the finger
    scene.seconds(1.0);
    EXPECT_TRUE(scene.refs.trainingScreen->activeInHierarchy());
    EXPECT_FALSE(scene.scenes().imageBlackOutStart->raycastTarget);

    scene.scenes().loadGameOver();  // back to the start screen, as the end of a run does
    scene.seconds(0.45);            // the start screen shows again, under the black fading away
    ASSERT_TRUE(scene.refs.startScreen->activeInHierarchy());
    tap("More");
    scene.frames(3);
    EXPECT_TRUE(scene.services.device.openedUrls().empty());
    scene.seconds(0.3);
    tap("More");
    scene.frames(3);
    EXPECT_EQ(scene.services.device.openedUrls().size(), 1u);
}

}  // namespace
}  // namespace game::test
