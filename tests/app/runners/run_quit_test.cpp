// Quitting from the pause overlay: a run ends as the fuel's end ends it (the record is saved, the figures
// count up and the start screen returns); the training goes straight back to the start screen. A quit
// chosen while the window stood paused is recorded and replays to the same end.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/replay/best_run.h"
#include "app/replay/replay_recorder.h"
#include "app/runners/game_session.h"
#include "app/runners/run_quit.h"
#include "app/script/input_recorder.h"
#include "app/script/timeline_feeder.h"
#include "app/services/game_hooks.h"
#include "app/services/platform_services.h"
#include "app/trace/trace_watcher.h"
#include "app/trace/trace_writer.h"
#include "engine/backends/null/null_output.h"
#include "engine/input/input.h"
#include "engine/object/world.h"
#include "engine/platform/settings_flush.h"
#include "engine/platform/settings_store.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_events.h"
#include "game/flow/manager.h"
#include "game/flow/scenes.h"
#include "game/flow/training_system.h"
#include "game/score/points_counter.h"
#include "game/vehicle/car_controller.h"
#include "game/weapons/shootter.h"
#include "tests/app/scenario_support.h"

namespace app {
namespace {

class RunQuitTest : public ::testing::Test {
protected:
    RunQuitTest() {
        engine::input().clear();
        engine::settings().deleteAll();
        game::PointsCounter::zombie = game::PointsCounter::timePlayed = 0;
        session.build();
    }
    void seconds(double s) {
        for (int i = 0; i < int(s * 60.0 + 0.5); ++i) session.world.step(1.0 / 60);
    }

    GameSession session;
    const content::SceneRefs& refs = session.refs;
};

TEST_F(RunQuitTest, QuittingARunSavesItAndReturnsToTheStartScreen) {
    seconds(0.1);
    EXPECT_FALSE(runInProgress(refs)) << "on the start screen";
    EXPECT_FALSE(quitOffered(refs));
    EXPECT_FALSE(quitRun(refs));
    EXPECT_FALSE(refs.manager->sceneChanging);

    refs.manager->StartGame();
    seconds(1.0);
    EXPECT_FALSE(runInProgress(refs)) << "while the screens change";
    seconds(8.0);
    ASSERT_TRUE(runInProgress(refs));
    EXPECT_TRUE(quitOffered(refs));
    EXPECT_TRUE(quitRun(refs));
    EXPECT_FALSE(runInProgress(refs));
    EXPECT_EQ(engine::settings().getInt("Time"), 5) << "the record, as a game over stores it";
    seconds(0.5);
    EXPECT_TRUE(refs.points->finalCount->activeInHierarchy()) << "the figures count up at once";
    seconds(12.0);
    EXPECT_TRUE(refs.startScreen->activeInHierarchy());
    EXPECT_FALSE(refs.gameScreen->activeInHierarchy());
}

TEST_F(RunQuitTest, QuittingTheTrainingReturnsToTheStartScreenWithTheCarBackAtItsStart) {
    seconds(0.1);
    const engine::Vec3 start = refs.car->object().position();
    refs.scenes->TrainingSeason();
    seconds(0.5);
    EXPECT_FALSE(quitOffered(refs)) << "while the screens change";
    seconds(2.0);
    ASSERT_TRUE(refs.training->isActiveAndEnabled());
    EXPECT_FALSE(runInProgress(refs));
    ASSERT_TRUE(quitOffered(refs));
    EXPECT_TRUE(quitRun(refs));
    EXPECT_FALSE(quitOffered(refs)) << "once";
    seconds(1.0);
    EXPECT_TRUE(refs.startScreen->activeInHierarchy());
    EXPECT_FALSE(refs.trainingScreen->activeInHierarchy());
    EXPECT_FALSE(refs.training->ground->activeInHierarchy());
    EXPECT_EQ(refs.car->object().position(), start);
    EXPECT_EQ(refs.car->travelSpeed(), 0.f) << "it stands, as at the start";
    EXPECT_FALSE(engine::settings().hasKey("Time")) << "a training is no run";
    seconds(5.0);
    EXPECT_EQ(refs.car->object().position(), start);

    // the start screen works as before: a run begins, and a second training can be left too
    refs.manager->StartGame();
    seconds(4.0);
    EXPECT_TRUE(runInProgress(refs));
    refs.manager->gameOver(true);
    seconds(12.0);
    refs.scenes->TrainingSeason();
    seconds(2.5);
    EXPECT_TRUE(quitRun(refs));
    seconds(1.0);
    EXPECT_TRUE(refs.startScreen->activeInHierarchy());
}

TEST_F(RunQuitTest, TheTrainingIsNotLeftOnceItHandsOverToTheRealRun) {
    seconds(0.1);
    refs.scenes->TrainingSeason();
    seconds(2.5);
    refs.manager->StartGame();  // as the closing message does
    EXPECT_FALSE(quitOffered(refs));
    EXPECT_FALSE(quitRun(refs));
    seconds(3.0);
    EXPECT_TRUE(runInProgress(refs));
}

using test::Trace;

/// State lines (one a game second) and the run's settings, without the real-time stamp.
std::vector<std::string> runShape(const Trace& t) {
    std::vector<std::string> out;
    for (const auto& line : t.lines) {
        if (line["ev"] != "state" && line["ev"] != "setting" && line["ev"] != "screen" &&
            line["ev"] != "controls")
            continue;
        test::json l = line;
        l.erase("rt");
        out.push_back(l.dump());
    }
    return out;
}

class RecordedQuit : public test::HeadlessGame {};

// The windowed runner's loop without its window: the window is made larger, the player chooses Quit to
// start while the game stands paused between two frames, and the recording replays headless to the same
// run.
TEST_F(RecordedQuit, AQuitChosenWhilePausedIsRecordedAndReplaysToTheSameEnd) {
    const Options played = options("played", 3, 20, "0.5 press Start\n5 key down D\n5.2 key up D\n");
    std::ostringstream recorded;
    {
        content::resetProcessState(played.seed, {played.width, played.height});
        PlatformServices services(played);
        std::ofstream traceFile(played.traceFile, std::ios::binary);
        GameSession session;
        TraceWriter trace(traceFile, session.world, played.logLevel);
        trace.attach(services.settings());
        trace.attach(services.analytics());
        connectGameHooks();
        // the best run kept and offered as the window keeps it, so the start screen shows what it shows there
        const std::filesystem::path bestRun = bestRunFile(services.settings());
        ReplayRecorder keeper(engine::input(), services.settings(), session.refs, played.seed, bestRun);
        session.build();
        offerBestRun(session.refs, bestRun);
        engine::World& world = session.world;
        Timeline timeline;
        std::string error;
        ASSERT_TRUE(loadTimeline(played.inputFile, timeline, error)) << error;
        TimelineFeeder feeder(std::move(timeline), engine::input());
        InputRecorder recorder(engine::input(), recorded);
        recorder.writeHeader(engine::Screen::width(), engine::Screen::height(), played.dt, true, played.seed);
        QuitRequest quit(session.refs);
        feeder.onQuit([&quit] { quit.request(); });
        quit.onQuit([&recorder](double t) { recorder.quit(t); });
        engine::UiEvents pointer(engine::input());
        TraceWatcher watcher(trace, session.refs);
        engine::NullOutput output;
        engine::SettingsFlush flush(services.settings());
        std::vector<engine::System*> systems{&feeder,  &recorder, &quit,   &keeper,
                                             &pointer, &watcher,  &output, &flush};
        for (auto* s : systems) world.addSystem(*s);
        const auto until = [&](double t) {
            while (world.time().realTime() + 1e-9 < t) world.step(played.dt);
        };
        until(6.0);
        engine::Screen::set(1600, 900);  // the window made larger: the controls move with it
        until(9.0);
        ASSERT_TRUE(runInProgress(session.refs));
        quit.request();  // chosen on the overlay while paused
        keeper.quitChosen(world.time().frameCount());
        until(20.0);
        world.quit();
        for (auto* s : systems) world.removeSystem(*s);
    }
    const Trace window = Trace::read(played.traceFile);
    ASSERT_NE(recorded.str().find(" quit\n"), std::string::npos) << recorded.str();
    ASSERT_NE(recorded.str().find(" screen 1600 900\n"), std::string::npos);
    const auto* saved = window.first("setting", [](const test::json& l) { return l["key"] == "Time"; });
    ASSERT_NE(saved, nullptr);
    EXPECT_NEAR((*saved)["t"].get<double>(), 9.0, 0.02) << "the quit ended the run at 9 s";

    Options replay = options("replay", 3, 20, recorded.str());
    const Trace again = play(replay);
    EXPECT_EQ(runShape(again), runShape(window));
    EXPECT_EQ(again.labels("finalCount/Card/Time"), window.labels("finalCount/Card/Time"));
}

}  // namespace
}  // namespace app
