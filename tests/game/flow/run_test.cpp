// Whole runs of the built-in scene: the start and end sequences, their guard and pacing, the screens,
// music, stored settings and analytics.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/flow/flow_fixture.h"

namespace game::test {
namespace {

// From a press of Start: the screens swap, road, gun and car are reset, the countdown starts.
constexpr double kSwap = 2.33;
// At 60 frames a second `framesFor` rounds this to frame 144 after the press, four frames after
// the screen swap (2.33 s, frame 140).
constexpr double kSetup = 2.4;
// Rounds to 200 frames, the same 200 that open `kDefaultRunFrames`, so waits built on either
// constant agree to the frame.
constexpr double kCountdownStart = 3.34;
// A default run that no fuel extends ends 3.33 + 55 + 5 x 1.1 seconds after the press.
constexpr int kDefaultRunFrames = 200 + 55 * 60 + 5 * 66;

// gtest builds a fresh fixture for each test, so the stored settings, event list and hook counters
// start empty each time. The constructor builds the scene but steps no frame, which is why the
// tests step the world themselves before they press anything.
class RunTest : public ::testing::Test {
protected:
    FlowScene scene;

    bool active(const engine::ObjectRef& o) { return o->activeInHierarchy(); }
    // Volume tells which track is heard: both keep playing from the first frame, and a switch of
    // screens only moves their volumes.
    float musicStart() { return scene.scenes().audioStart->volume; }
    float musicGame() { return scene.scenes().audioGame->volume; }
};

TEST_F(RunTest, StartScreenShowsFirstAndTheFirstFrameReportsTheGameStarted) {
    // Checked before any step, so the single event found below must come from the first frame and
    // not from building the scene.
    EXPECT_TRUE(scene.services.events.empty());
    scene.frames(1);
    EXPECT_TRUE(active(scene.refs.startScreen));
    EXPECT_FALSE(active(scene.refs.gameScreen));
    EXPECT_FALSE(active(scene.refs.trainingScreen));
    ASSERT_EQ(scene.services.events.size(), 1u);
    EXPECT_EQ(scene.services.events[0].kind, "game_started");
    EXPECT_TRUE(scene.services.device.keepScreenOn());
    EXPECT_TRUE(scene.scenes().audioStart->isPlaying());
    EXPECT_TRUE(scene.scenes().audioGame->isPlaying());
    EXPECT_EQ(musicStart(), 1.f);
    EXPECT_EQ(musicGame(), 0.f);

    scene.world->quit();
    ASSERT_EQ(scene.services.events.size(), 2u);
    EXPECT_EQ(scene.services.events[1].kind, "game_finished");
    // The whole JSON object is compared: an extra or missing field fails too, while key order does
    // not matter.
    EXPECT_EQ(scene.services.events[1].fields, (nlohmann::json{{"level_completed", true}, {"score", 1}}));
}

TEST_F(RunTest, ADefaultRunPlaysThroughTheCountdownAndBackToTheStartScreen) {
    // Thirty idle frames come before the press, so later frame numbers have to be taken relative
    // to `pressed`.
    scene.seconds(0.5);
    const uint64_t pressed = scene.frame();
    scene.press("Start");
    EXPECT_TRUE(scene.manager().sceneChanging);
    EXPECT_TRUE(scene.scenes().SlapSound->isPlaying());
    EXPECT_EQ(scene.services.customEvents(), std::vector<std::string>{"Scene Loaded: 1"});

    scene.seconds(0.5);  // black, the hint on it, the start music faded out
    EXPECT_FLOAT_EQ(scene.scenes().imageBlackOutStart->color.a, 1.f);
    EXPECT_FLOAT_EQ(scene.scenes().PhoneTilt->color.a, 1.f);
    EXPECT_FLOAT_EQ(scene.scenes().CarPng->color.a, 1.f);
    EXPECT_FLOAT_EQ(musicStart(), 0.f);
    EXPECT_TRUE(active(scene.refs.startScreen));

    // 140 - 30 - 1 = 109 frames, which stops one frame short of the swap. The single step after it
    // pins the swap to exactly frame 140 after the press.
    scene.frames(framesFor(kSwap) - framesFor(0.5) - 1);
    EXPECT_TRUE(active(scene.refs.startScreen));
    scene.frames(1);
    EXPECT_FALSE(active(scene.refs.startScreen));
    EXPECT_TRUE(active(scene.refs.gameScreen));
    EXPECT_EQ(musicGame(), 0.65f);
    EXPECT_TRUE(active(scene.manager().controllerCanvas));
    // Still 0 here: the screens swap first, and road, gun and car are reset a few frames later,
    // under the black.
    EXPECT_EQ(scene.roadSetups, 0);

    scene.frames(framesFor(kSetup) - framesFor(kSwap));
    EXPECT_EQ(scene.roadSetups, 1);
    EXPECT_EQ(scene.gunSetups, 1);
    EXPECT_EQ(scene.carSetups, 1);
    // The guard is released with the setup, about a second before the countdown starts, so a game
    // over is accepted from here on.
    EXPECT_FALSE(scene.manager().sceneChanging);

    scene.seconds(kCountdownStart - kSetup);
    EXPECT_FALSE(scene.scenes().PhoneTilt->object().activeSelf());
    EXPECT_LT(scene.scenes().imageBlackOutStart->color.a, 0.05f);
    EXPECT_TRUE(scene.timer().isRoutineRunning("_start"));

    // Counted back from the current frame so that rounding in the waits above cannot add up. It
    // leaves the run one frame short of its end, and the next step must end it.
    scene.frames(static_cast<int>(pressed + kDefaultRunFrames - scene.frame()) - 1);
    EXPECT_TRUE(scene.gameOverFrames.empty());
    scene.frames(1);
    ASSERT_EQ(scene.gameOverFrames.size(), 1u);
    EXPECT_EQ(scene.gameOverFrames[0], pressed + kDefaultRunFrames);
    EXPECT_EQ(scene.carGameOvers, 1);
    EXPECT_FALSE(active(scene.manager().controllerCanvas));
    // the countdown's end shows the figures at once
    EXPECT_TRUE(scene.finalCount().activeInHierarchy());
    EXPECT_EQ(scene.services.store.getInt("Time"), 60);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(scene.services.store.getInt("Zombie", -1), 0);

    scene.seconds(5.0);
    EXPECT_FALSE(scene.manager().sceneChanging);
    EXPECT_EQ(scene.refs.points->textTime->text(), "Time: 60");
    scene.seconds(0.34);
    EXPECT_TRUE(active(scene.refs.startScreen));
    EXPECT_FALSE(active(scene.refs.gameScreen));
    EXPECT_FLOAT_EQ(musicStart(), 1.f);
    EXPECT_FALSE(scene.scenes().SlapSound->object().activeSelf());
    scene.seconds(0.7);
    EXPECT_FLOAT_EQ(musicGame(), 0.f);
    // `activeSelf` reads the object's own flag, so a switched-off parent cannot make this pass.
    EXPECT_FALSE(scene.finalCount().activeSelf());
    EXPECT_EQ(scene.refs.points->textZombie->text(), "Zombies: 0");
    // With no kills the average is expected to read the full 60 seconds, a case in which a plain
    // time / zombies would divide by zero.
    EXPECT_EQ(scene.refs.points->textratio->text(), "Avg.: 60s");
}

TEST_F(RunTest, TheFuelLabelCountsDownAndTheLastFiveSecondsFlash) {
    scene.frames(1);
    // Recording starts after the first frame, so the label's opening text is not in the lists and
    // the first entry is 59.
    scene.recordLabels();
    scene.press("Start");
    scene.frames(kDefaultRunFrames);
    const auto& fuel = *scene.timer().timer;
    const auto& big = *scene.timer().finalMessage;

    std::vector<std::string> expected;
    for (int s = 59; s >= 0; --s) expected.push_back("Fuel Timer: " + std::to_string(s));
    EXPECT_EQ(scene.textsOf(fuel), expected);
    EXPECT_EQ(scene.textsOf(big), (std::vector<std::string>{"4", "3", "2", "1", "0"}));
    // Entry i reads 59 - i, so the gap before "4" (i = 55) is the first long one. With the first
    // tick 60 frames into the countdown, 200 + 60 + 54 x 60 + 5 x 66 = 3830, so the 0 falls on the
    // run's last frame.
    const auto ticks = scene.framesOf(fuel);
    for (std::size_t i = 1; i < ticks.size(); ++i)
        EXPECT_EQ(ticks[i] - ticks[i - 1], i < 55 ? 60u : 66u) << "tick " << i;
    EXPECT_EQ(scene.timer().playedTimeShow, 60);
    EXPECT_EQ(scene.carStops, 1);
    // the 0 flashes in as the others did, then goes with the run
    scene.seconds(0.45);
    EXPECT_NEAR(big.color.a, 0.5f, 0.05f);
    EXPECT_EQ(big.text(), "0");
    scene.seconds(0.3);
    EXPECT_EQ(big.text(), "");
    EXPECT_EQ(big.color.a, 0.f);
}

TEST_F(RunTest, RequestsDuringTheStartAreDropped) {
    scene.frames(1);
    scene.press("Start");
    // One second is well before the setup at 2.4 s, so the guard is still held when both requests
    // arrive.
    scene.seconds(1.0);
    scene.press("Start");
    scene.manager().gameOver(false);  // a crash or an empty tank while the screens still change
    // Now 2.5 s after the first press, just past its setup. A count of 1 shows that the second
    // press neither restarted the sequence nor added a setup of its own.
    scene.seconds(1.5);
    EXPECT_EQ(scene.roadSetups, 1);
    EXPECT_EQ(scene.carSetups, 1);
    EXPECT_EQ(scene.carStops, 0);
    EXPECT_EQ(scene.scenes().gamenumber, 1);
    EXPECT_EQ(scene.services.customEvents(), std::vector<std::string>{"Scene Loaded: 1"});
    scene.seconds(1.0);
    EXPECT_TRUE(scene.timer().isRoutineRunning("_start"));
}

TEST_F(RunTest, ACrashPacesTheEndAndTheCountdownEndingMeanwhileIsIgnored) {
    // A tank of 8 lasts 3 x 1 + 5 x 1.1 = 8.5 seconds from the countdown's start.
    scene.timer().startTime = 8;
    scene.frames(1);
    scene.press("Start");
    scene.seconds(kCountdownStart + 5.5);  // 5 seconds counted: 8 to 5, then the flashes of 4 and 3
    scene.manager().gameOver(false);
    ASSERT_EQ(scene.gameOverFrames.size(), 1u);
    EXPECT_EQ(scene.services.store.getInt("Time"), 5);

    // The crash came 5.5 s into the countdown, so its natural end at 8.5 s lies 3 s into this
    // wait. `carStops` staying at 1 shows that moment starts no second end sequence.
    scene.seconds(3.5);  // the countdown runs out during the wreck's five seconds
    EXPECT_FALSE(scene.timer().isRoutineRunning("_start"));
    EXPECT_EQ(scene.carStops, 1);
    // After a crash the figures wait for the wreck's five seconds, unlike a countdown's end, which
    // shows them at once.
    EXPECT_FALSE(scene.finalCount().activeSelf());
    scene.seconds(1.5);
    EXPECT_TRUE(scene.finalCount().activeSelf());
    EXPECT_TRUE(scene.manager().sceneChanging);
    scene.seconds(5.4);
    EXPECT_FALSE(scene.manager().sceneChanging);
    EXPECT_TRUE(active(scene.refs.startScreen));
    EXPECT_EQ(scene.carStops, 1);
    EXPECT_EQ(scene.refs.points->textTime->text(), "Time: 5");
}

TEST_F(RunTest, ACountdownLeftRunningAfterACrashEndsWithTheGameScreen) {
    scene.frames(1);
    scene.press("Start");
    scene.seconds(kCountdownStart + 10.0);
    scene.manager().gameOver(false);
    scene.seconds(10.4);
    EXPECT_FALSE(active(scene.refs.gameScreen));
    // The timer must hold no routine once the game screen is off. The 60 s wait that follows
    // outlasts the fuel that was left, so a surviving countdown would show up as a second
    // `carStops`.
    EXPECT_EQ(scene.timer().routineCount(), 0u);
    scene.seconds(60.0);
    EXPECT_EQ(scene.carStops, 1);  // no second end sequence from the old countdown
    EXPECT_FALSE(scene.manager().sceneChanging);
}

TEST_F(RunTest, EachGameBegunIsCountedAndReportedTrainingIsNot) {
    // A short tank keeps three whole runs quick: each pass of the loop steps 5.54 s up to the game
    // over and 5.4 s for the end sequence.
    scene.timer().startTime = 2;
    scene.frames(1);
    scene.press("Training");
    scene.seconds(1.0);
    EXPECT_TRUE(active(scene.refs.trainingScreen));
    EXPECT_FALSE(active(scene.refs.startScreen));
    EXPECT_FLOAT_EQ(musicGame(), 0.65f);
    EXPECT_TRUE(scene.services.customEvents().empty());
    EXPECT_EQ(scene.scenes().gamenumber, 0);

    for (int run = 0; run < 3; ++run) {
        scene.manager().StartGame();  // the training run hands over the same way
        scene.seconds(kCountdownStart + 1.0 + 1.1 + 0.1);
        scene.seconds(5.0 + 0.4);
        // The guard has to be free here, or the next pass's `StartGame` would be dropped and the
        // game count would fall short.
        EXPECT_FALSE(scene.manager().sceneChanging) << "run " << run;
        EXPECT_FALSE(active(scene.refs.trainingScreen));
    }
    EXPECT_EQ(scene.scenes().gamenumber, 3);
    EXPECT_EQ(scene.services.customEvents(),
              (std::vector<std::string>{"Scene Loaded: 1", "Scene Loaded: 2", "Scene Loaded: 3"}));
    EXPECT_EQ(scene.carStops, 3);
}

TEST_F(RunTest, FirstTimeIsRecordedWhenTheGameScreenFirstShowsAndSurvivesARestart) {
    scene.frames(1);
    EXPECT_TRUE(scene.scenes().firstTime);
    scene.press("Training");
    scene.seconds(2.0);
    EXPECT_FALSE(scene.services.store.hasKey("FirstTime"));
    scene.manager().StartGame();
    // 137 frames, three short of the swap. The 6 frames stepped next cross it, so the flag is seen
    // to change with the game screen and not with the press.
    scene.seconds(kSwap - 0.05);
    EXPECT_TRUE(scene.scenes().firstTime);
    scene.seconds(0.1);
    EXPECT_FALSE(scene.scenes().firstTime);
    EXPECT_EQ(scene.services.store.getInt("FirstTime"), 1);

    // The world is rebuilt but `services` and its store stay. The flag is read before the new
    // scene steps a frame, so it has to be loaded while the scene is built.
    scene.restart();
    EXPECT_FALSE(scene.scenes().firstTime);
}

TEST_F(RunTest, TheAdvertBranchIsNeverTaken) {
    scene.frames(1);
    scene.press("Start");
    scene.seconds(kCountdownStart + 2.0);
    scene.manager().gameOver(true);
    // Looked at on every frame, since an advert text shown briefly would be missed by one check at
    // the end.
    for (int i = 0; i < framesFor(5.5); ++i) {
        scene.frames(1);
        ASSERT_FALSE(scene.manager().txtAd->object().activeSelf());
    }
    EXPECT_FALSE(scene.manager().sceneChanging);
    EXPECT_FLOAT_EQ(scene.refs.points->textZombieFinal->color.a, 1.f);  // the figures were never hidden
}

TEST_F(RunTest, KillsBeforeTheRunBeginsDoNotCountForIt) {
    scene.frames(1);
    scene.points().incrimentZombie();  // a zombie of the training run, or one the idle car ran over
    scene.points().IncrimentHeadShot();
    scene.press("Start");
    // Six frames past the setup at frame 144, so the counts are read after the new run has cleared
    // them.
    scene.seconds(2.5);
    EXPECT_EQ(scene.points().zombieCount(), 0);
    EXPECT_EQ(scene.points().headshots, 0);
}

}  // namespace
}  // namespace game::test
