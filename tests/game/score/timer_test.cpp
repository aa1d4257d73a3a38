// The fuel countdown on the built-in scene, started by the screen flow 3.33 s after a press of Start.

#include "game/score/timer.h"

#include <gtest/gtest.h>

#include "tests/game/flow/flow_fixture.h"

namespace game::test {
namespace {

class TimerTest : public ::testing::Test {
protected:
    // One frame up front, so that the scene has started before a test changes the timer or presses
    // Start.
    TimerTest() { scene.frames(1); }

    /// Presses Start and runs until the countdown has started.
    void startRun() {
        scene.press("Start");
        // 200 frames at 60 a second are 3.33 s, just enough for the countdown to begin.
        scene.frames(200);
        ASSERT_TRUE(timer().isRoutineRunning("_start"));
        scene.recordLabels();
    }
    Timer& timer() { return scene.timer(); }
    const engine::TextLabel& fuel() { return *timer().timer; }
    const engine::TextLabel& big() { return *timer().finalMessage; }

    FlowScene scene;
};

TEST_F(TimerTest, FuelAtTenSecondsLeftRunsUpAFrameASecondThenTheCountdownResumes) {
    startRun();
    scene.seconds(50.0);
    ASSERT_EQ(timer().inGmaeTimer, 10);
    const uint64_t collected = scene.frame();
    timer().timerCollected(30);
    scene.frames(30);
    std::vector<std::string> runUp;
    for (int s = 11; s <= 40; ++s) runUp.push_back("Fuel Timer: " + std::to_string(s));
    auto texts = scene.textsOf(fuel());
    ASSERT_GE(texts.size(), 30u);
    // The list also holds the texts of the countdown from 60 to 10, so only its last 30 entries
    // are the run-up.
    EXPECT_EQ(std::vector<std::string>(texts.end() - 30, texts.end()), runUp);
    EXPECT_EQ(scene.framesOf(fuel()).back(), collected + 30);

    // A whole second passes at 40 before the next tick: 59 frames change nothing, the 60th gives
    // 39.
    scene.frames(59);
    EXPECT_EQ(fuel().text(), "Fuel Timer: 40");
    scene.frames(1);
    EXPECT_EQ(fuel().text(), "Fuel Timer: 39");
    EXPECT_EQ(timer().playedTimeShow, 51);  // the run-up frames are not play time
}

TEST_F(TimerTest, FuelDuringTheFlashClearsTheLargeLabelOnTheNextTickAbove4) {
    startRun();
    // 55 one-second ticks bring 60 down to 5; the next two take 1.1 s each and leave 3.
    scene.seconds(55.0 + 1.1 * 2);
    ASSERT_EQ(timer().inGmaeTimer, 3);
    EXPECT_EQ(big().text(), "3");
    timer().timerCollected(5);
    scene.frames(5);
    // 3 + 5 = 8, so the next tick gives 7, which is above 4 and clears the large label.
    EXPECT_EQ(timer().inGmaeTimer, 8);
    scene.seconds(1.0);
    EXPECT_EQ(fuel().text(), "Fuel Timer: 7");
    EXPECT_EQ(big().text(), "");
}

TEST_F(TimerTest, ResumingAfterFuelRestoresNormalSpeed) {
    startRun();
    scene.world->time().setTimeScale(0.05f);  // a slow-motion effect in progress
    timer().timerCollected(2);
    scene.frames(2);
    EXPECT_EQ(scene.world->time().timeScale(), 1.f);
}

TEST_F(TimerTest, TwoRunUpsOverlapEachAddingItsFullValue) {
    startRun();
    const int before = timer().inGmaeTimer;
    timer().timerCollected(10);
    // The second pickup comes while the first still has 6 of its 10 steps to go.
    scene.frames(4);
    timer().timerCollected(10);
    scene.frames(20);
    EXPECT_EQ(timer().inGmaeTimer, before + 20);
    scene.seconds(1.0);
    EXPECT_EQ(timer().inGmaeTimer, before + 19);  // one countdown, not two
    scene.seconds(1.0);
    EXPECT_EQ(timer().inGmaeTimer, before + 18);
}

TEST_F(TimerTest, AStartValueOfZeroShowsTrainingAndNeverEndsTheRun) {
    // Must be set before the press, as the countdown takes its start value when it begins.
    timer().startTime = 0;
    scene.press("Start");
    scene.frames(200);
    EXPECT_EQ(fuel().text(), "Timer: Training");
    // Longer than the usual 60 seconds, so a countdown running unseen would have ended the run and
    // stopped the car.
    scene.seconds(70.0);
    EXPECT_EQ(timer().playedTimeShow, 0);
    EXPECT_EQ(scene.carStops, 0);
    EXPECT_FALSE(timer().isRoutineRunning("_start"));
}

TEST_F(TimerTest, ANewRunRestartsTheCountdownFromTheStart) {
    startRun();
    scene.seconds(3.0);
    timer().timerCollected(5);
    // Called with the run-up of 5 still pending; if that survived, the ten frames below would
    // carry the timer past 60.
    timer().StartTheTimer();
    EXPECT_EQ(timer().inGmaeTimer, 60);
    EXPECT_EQ(timer().playedTimeShow, 0);
    EXPECT_EQ(fuel().text(), "Fuel Timer: 60");
    scene.frames(10);
    EXPECT_EQ(timer().inGmaeTimer, 60);  // the run-up was stopped
}

}  // namespace
}  // namespace game::test
