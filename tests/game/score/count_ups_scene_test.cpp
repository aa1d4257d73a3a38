// The count-ups of the built-in scene that were tuned a step a frame at 60 frames a second: the fuel a
// drum adds running up on the label, the bullets it brings arriving, and the end-of-run count-up. At
// every frame rate, and with hitches of a third of a second, each ends on the same figures and takes as
// long in game time as at 60 Hz, within a frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/process_state.h"
#include "content/scene.h"
#include "engine/audio/audio_source.h"
#include "engine/object/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/flow/manager.h"
#include "game/pool/pool.h"
#include "game/pool/pool_item.h"
#include "game/score/points_counter.h"
#include "game/score/timer.h"
#include "game/vehicle/car_controller.h"
#include "game/weapons/fuel_barrel.h"
#include "game/weapons/shootter.h"

namespace game::test {
namespace {

struct PaceCase {
    double dt;  /// seconds of a frame
    bool hitches = false;
};

std::string caseName(const PaceCase& c) {
    return std::to_string(int(1.0 / c.dt + 0.5)) + "Hz" + (c.hitches ? "_with_hitches" : "");
}

void PrintTo(const PaceCase& c, std::ostream* out) {
    *out << caseName(c);
}

/// A label's texts and the game time each was shown at.
struct Shown {
    std::vector<std::string> texts;
    std::vector<double> at;
};

class CountUpPaceTest : public ::testing::TestWithParam<PaceCase> {
protected:
    CountUpPaceTest() {
        content::resetProcessState(5, {1280, 720});
        engine::settings().deleteAll();
        refs = content::buildScene(world);
        engine::TextLabel::setChangeListener([this](const engine::TextLabel& l, const std::string& text) {
            Shown& s = shown[&l];
            s.texts.push_back(text);
            s.at.push_back(world.time().time());
        });
        seconds(0.1);
    }
    ~CountUpPaceTest() override { engine::TextLabel::setChangeListener({}); }

    /// One frame of the case: a third of a second as each second of play passes, with hitches.
    void frame() {
        const PaceCase& c = GetParam();
        const double t = world.time().realTime();
        const bool hitch = c.hitches && std::floor(t + c.dt) > std::floor(t);
        world.step(hitch ? 1.0 / 3.0 : c.dt);
    }
    void seconds(double s) {
        const double end = world.time().realTime() + s - 1e-9;
        while (world.time().realTime() < end) frame();
    }
    /// The longest frame of the case, in seconds.
    double longestFrame() const { return GetParam().hitches ? 1.0 / 3.0 : GetParam().dt; }
    /// Game time from `from` to when the label first showed `text`; negative if it never did.
    double shownAfter(const engine::TextLabel& label, const std::string& text, double from) {
        const Shown& s = shown[&label];
        for (std::size_t i = 0; i < s.texts.size(); ++i)
            if (s.texts[i] == text && s.at[i] >= from) return s.at[i] - from;
        return -1;
    }

    engine::World world;
    engine::PhysicsWorld physics{world};
    content::SceneRefs refs;
    std::map<const engine::TextLabel*, Shown> shown;
};

TEST_P(CountUpPaceTest, FuelAndBulletsFromADrumArriveAtTheirSixtyHertzPace) {
    refs.manager->StartGame();
    seconds(3.5);
    Timer& timer = *refs.timer;
    Shootter& gun = *refs.shooter;
    ASSERT_TRUE(timer.isRoutineRunning("_start"));
    ASSERT_FALSE(refs.car->runEnded());

    engine::Object& drum = refs.pool->getObjPool("_fuel")->object();
    const engine::Vec3 car = refs.car->object().position();
    drum.setParent(nullptr);
    drum.setPosition({car.x - 6.f, 0.f, car.z + 40.f});
    drum.setActive(true);
    drum.sendMessage("_reset");
    frame();
    const int fuel = timer.inGmaeTimer, bullets = gun.bulletInGameCount;
    const int rockets = gun.bajukaInGameCount, grenades = gun.grenadeInGameCount;
    const double hitAt = world.time().time();
    drum.getComponent<FuelBarrel>()->bulletHit();  // what a shot at it does
    ASSERT_EQ(gun.bulletInGameCount, bullets) << "nothing arrives in the frame of the hit";

    seconds(1.2);
    ASSERT_FALSE(refs.car->runEnded());
    ASSERT_EQ(world.time().timeScale(), 1.f);
    // 30 seconds of fuel and 60 bullets, a step each 60th of a second
    const std::string fuelText = "Fuel Timer: " + std::to_string(fuel + 30);
    const double fuelTook = shownAfter(*timer.timer, fuelText, hitAt);
    EXPECT_NEAR(fuelTook, 0.5, longestFrame() + 1e-6);
    const double bulletsTook = shownAfter(*gun.bulletText, std::to_string(bullets + 60), hitAt);
    EXPECT_NEAR(bulletsTook, 1.0, longestFrame() + 1e-6);
    // shown on the way up, never past the end
    const Shown& run = shown[timer.timer.get()];
    int last = fuel;
    for (const std::string& t : run.texts) {
        if (t.rfind("Fuel Timer: ", 0) != 0) continue;
        const int n = std::stoi(t.substr(12));
        if (n > fuel) {
            EXPECT_GT(n, last);
            EXPECT_LE(n, fuel + 30);
            last = n;
        }
    }
    EXPECT_EQ(last, fuel + 30);

    EXPECT_EQ(timer.inGmaeTimer, fuel + 30) << "the countdown resumes a full second after the run-up";
    EXPECT_EQ(gun.bulletInGameCount, bullets + 60);
    EXPECT_EQ(gun.bajukaInGameCount, rockets + 10);
    EXPECT_EQ(gun.grenadeInGameCount, grenades + 10);
    EXPECT_EQ(gun.bajukaText->text(), std::to_string(rockets + 10));
    EXPECT_EQ(gun.grenadeText->text(), std::to_string(grenades + 10));
    seconds(0.5);
    EXPECT_EQ(timer.timer->text(), "Fuel Timer: " + std::to_string(fuel + 29));
}

TEST_P(CountUpPaceTest, TheEndOfRunCountUpTakesItsSixtyHertzTime) {
    refs.manager->StartGame();
    seconds(3.5);
    Timer& timer = *refs.timer;
    PointsCounter& points = *refs.points;
    ASSERT_TRUE(timer.isRoutineRunning("_start"));
    // a run of 150 s at its last two seconds of fuel
    timer.inGmaeTimer = 2;
    timer.playedTimeShow = 148;
    seconds(2.5);
    ASSERT_EQ(points.playTime, 150) << "the fuel ran out";
    const int kills = points.zombieCount();
    ASSERT_TRUE(points.finalCount->activeSelf());
    const double from = world.time().time() - 2.5;
    const double startedAfter = shownAfter(*points.textTimeFinal, "Time played: 0", from);
    ASSERT_GE(startedAfter, 0);
    const double started = from + startedAfter;

    seconds(3.0);  // over 3 s after the count-up started, before its overlay goes
    EXPECT_NEAR(shownAfter(*points.textTimeFinal, "Time played: 150", started), 2.5, longestFrame() + 1e-6);
    EXPECT_EQ(points.textTimeFinal->text(), "Time played: 150");
    EXPECT_EQ(points.textZombieFinal->text(), "Zombie: " + std::to_string(kills));
    EXPECT_EQ(points.textHeadFinal->text(), "Head Shots: 0");
    EXPECT_EQ(points.textRatioFinal->text(), "Avg.(per zommbie kill time): 150sec");
    // a record over nothing stored: the jingle follows the counting loop
    EXPECT_EQ(points.audioS->clip, points.finalCountAudio);
    EXPECT_EQ(engine::settings().getInt("Time", -1), 150);
    // the time counted up through the values, one a step or several in a long frame
    const Shown& s = shown[points.textTimeFinal.get()];
    int last = -1, values = 0;
    for (const std::string& t : s.texts) {
        if (t.rfind("Time played: ", 0) != 0 || t.size() == 13) continue;
        const int n = std::stoi(t.substr(13));
        if (n < last) continue;  // an earlier run's
        last = n;
        ++values;
    }
    EXPECT_EQ(last, 150);
    EXPECT_GE(values, GetParam().dt > 1.0 / 60 + 1e-9 ? 40 : 100);
}

// Past 300 s the count-up counts in larger steps: it ends within 3 s on the run's own figures, its average
// and the record's jingle and star, long before the record reloads, whichever way the run ended.
TEST_P(CountUpPaceTest, ARunPastThreeHundredSecondsShowsItsOwnFiguresAndItsRecord) {
    struct Long {
        int seconds, kills;
        bool crash;
        const char* average;
    };
    for (const Long& run : {Long{450, 90, false, "5"}, Long{301, 1000, true, ".3"}}) {
        SCOPED_TRACE(run.seconds);
        engine::settings().setInt("Time", 200);
        engine::settings().setInt("Zombie", 10);
        refs.points->loadData();
        refs.manager->StartGame();
        seconds(3.5);
        Timer& timer = *refs.timer;
        PointsCounter& points = *refs.points;
        ASSERT_TRUE(timer.isRoutineRunning("_start"));
        timer.playedTimeShow = run.seconds - 2;
        timer.inGmaeTimer = 10;
        seconds(2.05);
        points.clearRunCounts();
        for (int i = 0; i < run.kills; ++i) points.incrimentZombie();
        const double ended = world.time().time();
        refs.manager->gameOver(!run.crash);  // a crash's figures come 5 s later
        const double countFrom = ended + (run.crash ? 5.0 : 0.0);
        seconds(run.crash ? 5.0 : 0.0);
        seconds(3.2);
        const double last =
            shownAfter(*points.textTimeFinal, "Time played: " + std::to_string(run.seconds), countFrom);
        EXPECT_GE(last, 0) << "the run's own time";
        EXPECT_LE(last, 3.0 + longestFrame() + 1e-6);
        EXPECT_EQ(points.textZombieFinal->text(), "Zombie: " + std::to_string(run.kills));
        EXPECT_EQ(points.textRatioFinal->text(),
                  std::string("Avg.(per zommbie kill time): ") + run.average + "sec");
        EXPECT_EQ(points.audioS->clip, points.finalCountAudio);
        EXPECT_TRUE(points.audioS->isPlaying()) << "the record's jingle";
        seconds(0.4);
        EXPECT_EQ(points.bestImage->color, engine::Color(1, 1, 1, 1)) << "the record's star";
        EXPECT_EQ(points.textTimeFinal->color, engine::Color(0, 1, 0, 1));
        EXPECT_EQ(engine::settings().getInt("Time", -1), run.seconds);
        seconds(6.0);  // back on the start screen, with the record reloaded
        ASSERT_FALSE(refs.manager->sceneChanging);
        EXPECT_EQ(PointsCounter::timePlayed, run.seconds);
    }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, CountUpPaceTest,
                         ::testing::Values(PaceCase{1.0 / 30}, PaceCase{1.0 / 60}, PaceCase{1.0 / 90},
                                           PaceCase{1.0 / 120}, PaceCase{1.0 / 144},
                                           PaceCase{1.0 / 60, true}),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
}  // namespace game::test
