// The end-of-run card of the built-in scene: the "NEW RECORD" ribbon on a record run, the stored best on
// any other, and the run's HUD (fuel, gear, controls) gone from the screen at the game over.

#include <gtest/gtest.h>

#include "game/score/record_banner.h"
#include "tests/game/flow/flow_fixture.h"

namespace game::test {
namespace {

constexpr double kCountdownStart = 3.34;

engine::Object* findBelow(engine::Object& root, std::string_view name) {
    for (engine::Object* c : root.children()) {
        if (c->name() == name) return c;
        if (engine::Object* found = findBelow(*c, name)) return found;
    }
    return nullptr;
}

class RecordBannerTest : public ::testing::Test {
protected:
    FlowScene scene;

    RecordBanner& banner() { return *findBelow(scene.finalCount(), "Card")->getComponent<RecordBanner>(); }
    /// A run of `seconds` counted seconds, ended by a crash, watched until its card has counted up.
    void run(double seconds) {
        scene.press("Start");
        scene.seconds(kCountdownStart + seconds);
        scene.manager().gameOver(false);
        scene.seconds(5.0 + 2.5);  // the wreck's five seconds, the count-up and the record glow
    }
};

TEST_F(RecordBannerTest, ARecordRunShowsTheRibbonAndAnyOtherRunTheStoredBest) {
    scene.frames(1);
    run(6.0);
    ASSERT_TRUE(scene.finalCount().activeInHierarchy());
    RecordBanner& b = banner();
    EXPECT_TRUE(b.recordRun());
    EXPECT_FLOAT_EQ(b.words->color.a, 1.f);
    EXPECT_EQ(b.words->text(), "NEW RECORD");
    EXPECT_GT(b.ribbon->color.a, 0.9f);
    EXPECT_FLOAT_EQ(b.best->color.a, 0.f);
    scene.seconds(2.6);  // the record reloaded, the card still up until the screens swap
    ASSERT_TRUE(scene.finalCount().activeInHierarchy());
    EXPECT_TRUE(b.recordRun());
    EXPECT_FLOAT_EQ(b.best->color.a, 0.f) << "the new record is no 'best' beside itself";
    scene.seconds(3.4);  // back on the start screen

    run(3.0);
    ASSERT_TRUE(scene.finalCount().activeInHierarchy());
    EXPECT_FALSE(b.recordRun());
    EXPECT_FLOAT_EQ(b.words->color.a, 0.f);
    EXPECT_FLOAT_EQ(b.ribbon->color.a, 0.f);
    EXPECT_FLOAT_EQ(b.best->color.a, 1.f);
    EXPECT_EQ(b.best->text(), "Best run: 6 s, 1 zombie");  // no kills: the record keeps 1, as stored
}

TEST_F(RecordBannerTest, TheRunsHudLeavesTheScreenAtTheGameOver) {
    scene.frames(1);
    scene.press("Start");
    scene.seconds(kCountdownStart + 2.0);
    engine::Object* fuel = findBelow(*scene.refs.gameScreen, "FuelLabel");
    ASSERT_NE(fuel, nullptr);
    EXPECT_TRUE(fuel->activeInHierarchy());
    scene.manager().gameOver(false);
    scene.frames(1);
    EXPECT_FALSE(fuel->activeInHierarchy());
    scene.seconds(6.0);
    EXPECT_TRUE(scene.finalCount().activeInHierarchy());
    EXPECT_FALSE(fuel->activeInHierarchy());
}

}  // namespace
}  // namespace game::test
