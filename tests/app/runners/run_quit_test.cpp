// Quitting a run from the pause overlay ends it as the fuel's end does: the record is saved, the
// figures count up and the start screen returns.

#include <gtest/gtest.h>

#include "app/runners/game_session.h"
#include "app/runners/run_quit.h"
#include "engine/input/input.h"
#include "engine/platform/settings_store.h"
#include "game/flow/manager.h"
#include "game/score/points_counter.h"

namespace app {
namespace {

TEST(RunQuitTest, QuittingARunSavesItAndReturnsToTheStartScreen) {
    engine::input().clear();
    engine::settings().deleteAll();
    game::PointsCounter::zombie = game::PointsCounter::timePlayed = 0;
    GameSession session;
    session.build();
    const content::SceneRefs& refs = session.refs;
    auto seconds = [&](double s) {
        for (int i = 0; i < int(s * 60.0 + 0.5); ++i) session.world.step(1.0 / 60);
    };
    seconds(0.1);
    EXPECT_FALSE(runInProgress(refs)) << "on the start screen";
    quitRun(refs);
    EXPECT_FALSE(refs.manager->sceneChanging);

    refs.manager->StartGame();
    seconds(1.0);
    EXPECT_FALSE(runInProgress(refs)) << "while the screens change";
    seconds(8.0);
    ASSERT_TRUE(runInProgress(refs));
    quitRun(refs);
    EXPECT_FALSE(runInProgress(refs));
    EXPECT_EQ(engine::settings().getInt("Time"), 5) << "the record, as a game over stores it";
    seconds(0.5);
    EXPECT_TRUE(refs.points->finalCount->activeInHierarchy()) << "the figures count up at once";
    seconds(12.0);
    EXPECT_TRUE(refs.startScreen->activeInHierarchy());
    EXPECT_FALSE(refs.gameScreen->activeInHierarchy());
}

}  // namespace
}  // namespace app
