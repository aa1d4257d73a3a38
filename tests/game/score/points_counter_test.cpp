// The record and the end-of-run count-up, on the built-in scene: a run's figures are set on the
// counters, the countdown's game over saves and shows them, and the frame loop plays the count-up.

#include "game/score/points_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>

#include "engine/core/log.h"
#include "tests/game/flow/flow_fixture.h"

namespace game::test {
namespace {

// Plays whole runs on the built-in scene and checks what the counters show and store. `startWith`
// seeds the settings store before the program restarts. `endRun` then starts a run, sets its time,
// kills and head shots directly, and ends it through the manager as the countdown would. After
// that each test steps frames or seconds and reads the labels, the star, the sound and the store,
// so the timing of those steps is part of what is tested.
struct Record {
    int time;
    int kills;
};

class PointsCounterTest : public ::testing::Test {
protected:
    PointsCounter& points() { return scene.points(); }

    /// Starts the program over a stored record, or over none.
    void startWith(std::optional<Record> stored) {
        // The record has to be stored before the restart, because the labels are checked straight
        // after it. With no record nothing is written, which leaves both keys absent instead of
        // zero.
        if (stored) {
            scene.services.store.setInt("Time", stored->time);
            scene.services.store.setInt("Zombie", stored->kills);
        }
        scene.restart();
        scene.frames(1);
    }

    /// A run of `seconds` with the given kills and head shots, ended by the countdown.
    void endRun(int seconds, int kills, int heads) {
        scene.press("Start");
        scene.seconds(3.5);
        // Set after the 3.5 second wait, so whatever the timer counted meanwhile is overwritten
        // and the run lasts exactly `seconds`.
        scene.timer().playedTimeShow = seconds;
        for (int i = 0; i < kills; ++i) points().incrimentZombie();
        for (int i = 0; i < heads; ++i) points().IncrimentHeadShot();
        // Recording begins before the game over because the count-up writes its opening zeros
        // within that call.
        scene.recordLabels();
        scene.manager().gameOver(true);
    }

    FlowScene scene;
};

// The labels show 0 while the static figures hold 1. The average is therefore 1 / 1 = 1s with no
// division by zero, and a run must last longer than one second to become a record.
TEST_F(PointsCounterTest, FirstStartShowsAnEmptyRecordAndAOneSecondThreshold) {
    startWith(std::nullopt);
    EXPECT_EQ(points().textZombie->text(), "Zombies: 0");
    EXPECT_EQ(points().textTime->text(), "Time: 0");
    EXPECT_EQ(points().textratio->text(), "Avg.: 1s");
    EXPECT_EQ(PointsCounter::timePlayed, 1);
    EXPECT_EQ(PointsCounter::zombie, 1);
}

TEST_F(PointsCounterTest, AStoredRecordIsShownOnTheStartScreen) {
    startWith(Record{100, 50});
    EXPECT_EQ(points().textZombie->text(), "Zombies: 50");
    EXPECT_EQ(points().textTime->text(), "Time: 100");
    EXPECT_EQ(points().textratio->text(), "Avg.: 2s");
}

// `record` tells whether the run must replace the stored figures; it also decides the expected
// star, label colour, sound and log line. `time` and `ratio` are the complete final label texts.
struct CountUpCase {
    const char* name;
    std::optional<Record> stored;
    int seconds, kills, heads;
    bool record;
    const char* time;
    const char* ratio;
    friend void PrintTo(const CountUpCase& c, std::ostream* os) { *os << c.name; }
};

class CountUpTest : public PointsCounterTest, public ::testing::WithParamInterface<CountUpCase> {};

TEST_P(CountUpTest, RecordRuleAndFinalFigures) {
    const CountUpCase& c = GetParam();
    startWith(c.stored);
    std::vector<std::string> log;
    // The sink writes into the local `log`, so it is removed right after the game over, while
    // `log` still exists. The line it looks for is expected once, for a run that sets no record.
    const int sink =
        engine::log::addSink([&](engine::log::Level, std::string_view line) { log.emplace_back(line); });
    endRun(c.seconds, c.kills, c.heads);
    engine::log::removeSink(sink);

    // -1 stands for an absent key, which a run without a record over an empty store must leave
    // absent.
    const Record before = c.stored.value_or(Record{-1, -1});
    EXPECT_EQ(scene.services.store.getInt("Time", -1), c.record ? c.seconds : before.time);
    EXPECT_EQ(scene.services.store.getInt("Zombie", -1), c.record ? c.kills : before.kills);
    EXPECT_EQ(std::count(log.begin(), log.end(), "Called but not catched"), c.record ? 0 : 1);

    // one frame a step, max(seconds, kills) steps; then the final labels
    const int steps = std::max(c.seconds, c.kills);
    EXPECT_TRUE(scene.finalCount().activeSelf());
    // An empty run has no step to wait for, and `steps - 1` would be negative. Otherwise the ratio
    // must still be blank one frame before the end: with 30 seconds and 12 kills it is empty after
    // 29 frames and filled by the 30th.
    if (steps > 0) {
        scene.frames(steps - 1);
        EXPECT_EQ(points().textRatioFinal->text(), "");
        scene.frames(1);
    }
    EXPECT_EQ(points().textTimeFinal->text(), c.time);
    EXPECT_EQ(points().textZombieFinal->text(), "Zombie: " + std::to_string(c.kills));
    EXPECT_EQ(points().textHeadFinal->text(), "Head Shots: " + std::to_string(c.heads));
    EXPECT_EQ(points().textRatioFinal->text(), c.ratio);

    // The star and the label colour are read after 0.4 seconds, not in the frame that ends the
    // count.
    scene.seconds(0.4);
    EXPECT_EQ(points().bestImage->color, c.record ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 0));
    // the scene's time label counts up in white, on a card as dark as the other panels
    EXPECT_EQ(points().textTimeFinal->color,
              c.record ? engine::Color(0, 1, 0, 1) : engine::Color(1, 1, 1, 1));
    const auto& audio = *points().audioS;
    EXPECT_EQ(audio.isPlaying(), c.record);
    if (c.record) {
        EXPECT_EQ(audio.clip, points().finalCountAudio);
    }
}

// Time alone decides a record, and it must be beaten: 120 s with 3 kills replaces 100 s with 50.
// The ratio is seconds over kills, with no kills taken as one and at most two decimals: 30 / 12
// gives 2.5, 7 / 3 gives 2.33, and 3 / 9 gives .33 without a leading zero.
const CountUpCase kCountUpCases[] = {
    {"OneSecondIsNoRecordOverNothing", std::nullopt, 1, 0, 0, false, "Time played: 1",
     "Avg.(per zommbie kill time): 1sec"},
    {"TwoSecondsIsARecordOverNothing", std::nullopt, 2, 0, 0, true, "Time played: 2",
     "Avg.(per zommbie kill time): 2sec"},
    {"ShorterRunWithFewerKillsStoresNothing", Record{100, 50}, 90, 5, 0, false, "Time played: 90",
     "Avg.(per zommbie kill time): 18sec"},
    {"LongerRunReplacesTheRecordWhateverItsKills", Record{100, 50}, 120, 3, 1, true, "Time played: 120",
     "Avg.(per zommbie kill time): 40sec"},
    {"NoKillsCountAsOne", std::nullopt, 40, 0, 0, true, "Time played: 40",
     "Avg.(per zommbie kill time): 40sec"},
    {"AnEmptyRunHasNoSteps", std::nullopt, 0, 0, 0, false,
     "Time played: ", "Avg.(per zommbie kill time): sec"},
    {"TwelveKillsInThirtySeconds", std::nullopt, 30, 12, 4, true, "Time played: 30",
     "Avg.(per zommbie kill time): 2.5sec"},
    {"ThreeKillsInSevenSeconds", std::nullopt, 7, 3, 0, true, "Time played: 7",
     "Avg.(per zommbie kill time): 2.33sec"},
    {"MoreKillsThanSeconds", std::nullopt, 3, 9, 2, true, "Time played: 3",
     "Avg.(per zommbie kill time): .33sec"},
};

INSTANTIATE_TEST_SUITE_P(Runs, CountUpTest, ::testing::ValuesIn(kCountUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The longer of time and kills sets the length, here 4 steps. Kills stop at 2 while time goes on;
// head shots reach 4 with the last step and then jump to 6.
TEST_F(PointsCounterTest, EachFigureCountsUpOneAFrameAndStopsAtItsValue) {
    startWith(std::nullopt);
    endRun(4, 2, 6);  // head shots above both: they jump to their value at the end
    EXPECT_EQ(points().textTimeFinal->text(), "Time played: 0");
    scene.frames(4);
    EXPECT_EQ(scene.textsOf(*points().textTimeFinal),
              (std::vector<std::string>{"Time played: 0", "Time played: 1", "Time played: 2",
                                        "Time played: 3", "Time played: 4"}));
    EXPECT_EQ(scene.textsOf(*points().textZombieFinal),
              (std::vector<std::string>{"Zombie: 0", "Zombie: 1", "Zombie: 2"}));
    EXPECT_EQ(scene.textsOf(*points().textHeadFinal),
              (std::vector<std::string>{"Head Shots: 0", "Head Shots: 1", "Head Shots: 2", "Head Shots: 3",
                                        "Head Shots: 4", "Head Shots: 6"}));
}

TEST_F(PointsCounterTest, ALongRunCountsUpInLargerStepsAndShowsItsRecordBeforeTheStartScreen) {
    // 400 seconds would be 400 steps, past the 5 seconds of the figures: it counts in steps of 3 and
    // ends in 3 seconds, with the run's own figures and the record's jingle and star.
    startWith(Record{100, 50});
    endRun(400, 20, 7);
    scene.seconds(3.1);
    EXPECT_FALSE(points().isRoutineRunning("_showdataIE"));
    EXPECT_EQ(points().textTimeFinal->text(), "Time played: 400");
    EXPECT_EQ(points().textZombieFinal->text(), "Zombie: 20");
    EXPECT_EQ(points().textHeadFinal->text(), "Head Shots: 7");
    EXPECT_EQ(points().textRatioFinal->text(), "Avg.(per zommbie kill time): 20sec");
    EXPECT_EQ(points().audioS->clip, points().finalCountAudio);
    EXPECT_TRUE(points().audioS->isPlaying());
    scene.seconds(0.4);
    EXPECT_EQ(points().bestImage->color, engine::Color(1, 1, 1, 1));
    const auto& times = scene.textsOf(*points().textTimeFinal);
    ASSERT_GE(times.size(), 3u);
    EXPECT_EQ(times[1], "Time played: 3");
    // The 182 texts allow for 180 steps, the opening zero and a closing jump to the exact value.
    // Steps of 3 need 134 for 400 seconds, and the last one must not overshoot.
    EXPECT_LE(times.size(), 182u) << "at most 180 steps";

    // By now the run's kills are cleared and the static threshold holds the new record of 400.
    scene.seconds(2.0);  // the start screen and the reloaded record
    EXPECT_EQ(points().zombieCount(), 0);
    EXPECT_EQ(PointsCounter::timePlayed, 400);
    scene.seconds(1.0);
    EXPECT_EQ(points().bestImage->color, engine::Color(0, 0, 0, 0)) << "no star left for the next run";

    // a short run is no record over 400 s: its results show no star
    endRun(30, 2, 0);
    // 30 seconds against 2 kills makes 30 steps, so the ratio is due after exactly 30 frames: 30 /
    // 2 = 15.
    scene.frames(30);
    EXPECT_EQ(points().textRatioFinal->text(), "Avg.(per zommbie kill time): 15sec");
    scene.seconds(0.4);
    EXPECT_EQ(points().bestImage->color, engine::Color(0, 0, 0, 0));
    EXPECT_FALSE(points().audioS->isPlaying());
    EXPECT_EQ(scene.services.store.getInt("Time"), 400);
}

TEST_F(PointsCounterTest, ACountUpCutShortByAQuickEndSequenceJumpsToTheRunsOwnFigures) {
    startWith(Record{100, 50});
    scene.manager().gameoverdelay = 1.f;  // the figures show a second: shorter than 150 steps
    endRun(150, 30, 2);
    scene.seconds(1.05);
    // The routine has ended early, yet the labels hold the full figures and the ratio 150 / 30 =
    // 5, not values from the step it had reached.
    EXPECT_FALSE(points().isRoutineRunning("_showdataIE"));
    EXPECT_EQ(points().textTimeFinal->text(), "Time played: 150");
    EXPECT_EQ(points().textZombieFinal->text(), "Zombie: 30");
    EXPECT_EQ(points().textRatioFinal->text(), "Avg.(per zommbie kill time): 5sec");
    EXPECT_EQ(points().audioS->clip, points().finalCountAudio) << "the record's jingle";
}

TEST_F(PointsCounterTest, ACountUpStartsWithTheStarOut) {
    startWith(std::nullopt);
    endRun(3, 0, 0);
    scene.seconds(0.5);
    ASSERT_EQ(points().bestImage->color, engine::Color(1, 1, 1, 1));  // a record
    points().bestImage->color = {1, 1, 1, 1};
    // No frame runs between this call and the check, so the star has to go out inside `showdata`
    // itself.
    points().showdata();  // a count-up that starts while the star still shows
    EXPECT_EQ(points().bestImage->color, engine::Color(0, 0, 0, 0));
}

TEST_F(PointsCounterTest, TheOverlayIsHiddenASecondAfterTheRecordReloads) {
    startWith(std::nullopt);
    endRun(3, 1, 0);
    scene.seconds(5.0);  // loadData runs now
    EXPECT_EQ(points().textTime->text(), "Time: 3");
    EXPECT_EQ(points().textZombie->text(), "Zombies: 1");
    EXPECT_EQ(points().textratio->text(), "Avg.: 3s");
    // The two waits bracket the one-second delay: the overlay is still up 0.95 seconds after the
    // reload and gone at 1.05.
    scene.seconds(0.95);
    EXPECT_TRUE(points().finalCount->activeSelf());
    scene.seconds(0.1);
    EXPECT_FALSE(points().finalCount->activeSelf());
    EXPECT_EQ(points().bestImage->color, engine::Color(0, 0, 0, 0));
}

TEST_F(PointsCounterTest, HideDataFadesTheFourFigures) {
    startWith(std::nullopt);
    endRun(3, 1, 0);
    // Half a second is ample for the three steps of this run, so the fade starts from finished
    // figures.
    scene.seconds(0.5);
    points().HideData();
    scene.seconds(0.3);
    for (auto* l : {points().textZombieFinal.get(), points().textHeadFinal.get(),
                    points().textTimeFinal.get(), points().textRatioFinal.get()})
        EXPECT_EQ(l->color.a, 0.f);
}

}  // namespace
}  // namespace game::test
