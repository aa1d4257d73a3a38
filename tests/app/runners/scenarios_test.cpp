// Whole runs of the game through the headless runner, told by their traces: how a run ends, what fuel
// does, the record, the training's hand-over and the two slow-motion effects. Scripted input steers where
// a fixed path will do; the autoplay bot plays where aiming is needed.

#include <algorithm>
#include <numeric>
#include <string>

#include "engine/object/object.h"
#include "engine/object/system.h"
#include "engine/object/world.h"
#include "game/flow/scenes.h"
#include "game/weapons/shootter.h"
#include "tests/app/scenario_support.h"

namespace app::test {
namespace {

constexpr const char* kFuelLabel = "/Fuel/FuelLabel";
constexpr const char* kLastSeconds = "GameScreen/LastSeconds";
constexpr const char* kCountUpTime = "finalCount/Card/Time";
constexpr const char* kRecordTime = "StartScreen/RecordBox/Time";
constexpr const char* kBullets = "Ammunition/BulletPanel/BulletText";
constexpr const char* kTrainingText = "TrainingScreen/MessagePanel/Message";
constexpr const char* kFuelMessage = "Time added +30 sec !!!";
/// seconds from a crash to the count-up: the manager's pause before it
constexpr double kCrashPause = 5.0;
/// frames per second of these runs
constexpr double kFps = 60.0;

/// Seeds to try, the one known to give the scenario first.
std::vector<uint64_t> seedsFrom(uint64_t known, uint64_t upTo) {
    std::vector<uint64_t> seeds{known};
    for (uint64_t s = 1; s <= upTo; ++s)
        if (s != known) seeds.push_back(s);
    return seeds;
}

const json* setting(const Trace& t, const char* key, uint64_t from = 0) {
    return t.first(
        "setting", [&](const json& l) { return l["key"] == key; }, from);
}

/// The frame at which the screen named `name` shows for the n-th time (0 first), or 0.
uint64_t screenShown(const Trace& t, const char* name, int n = 0) {
    for (const json* l : t.all("screen"))
        if ((*l)["name"] == name && n-- == 0) return frameOf(l);
    return 0;
}

/// Pairs of time-scale changes: each slow-down and the restore that follows it.
struct SlowMotion {
    const json* slow;
    const json* restored;
    double realSeconds() const { return (*restored)["rt"].get<double>() - (*slow)["rt"].get<double>(); }
    double gameSeconds() const { return (*restored)["t"].get<double>() - (*slow)["t"].get<double>(); }
};

std::vector<SlowMotion> slowMotions(const Trace& t) {
    std::vector<SlowMotion> out;
    const auto scales = t.all("timescale");
    for (std::size_t i = 0; i + 1 < scales.size(); ++i)
        if ((*scales[i])["value"] == 0.05 && (*scales[i + 1])["value"] == 1.0)
            out.push_back({scales[i], scales[i + 1]});
    return out;
}

using Scenario = HeadlessGame;

TEST_F(Scenario, TheCountdownEndsARunThatSetsTheRecordTheNextRunCannotBeat) {
    // Straight down the middle of the road, in the gear a run starts in: a layout with nothing in the
    // middle for a minute's drive, then a second run after the first has come back to the start screen.
    const std::string script = "0.5 press Start\n72 press Start\n";
    const auto found = firstSeed(
        seedsFrom(8, 30),
        [&](uint64_t seed) { return options("countdown" + std::to_string(seed), seed, 145, script); },
        [](const Trace& t) {
            const json* record = setting(t, "Time");
            return record && (*record)["value"] == 60;
        });
    ASSERT_TRUE(found) << "no seed up to 30 lays out a middle lane free for the whole countdown";
    const Trace& t = *found;
    SCOPED_TRACE("seed " + std::to_string(seedFound));
    EXPECT_EQ(t.screens(), (std::vector<std::string>{"start", "game", "start", "game", "start"}));

    // The last five seconds flash large, and the run ends as the fuel label reaches 0.
    const uint64_t end = frameOf(setting(t, "Time"));
    std::vector<std::string> flashed;
    for (const std::string& s : t.labels(kLastSeconds))
        if (!s.empty() && (flashed.empty() || flashed.back() != s)) flashed.push_back(s);
    ASSERT_GE(flashed.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(flashed.begin(), flashed.begin() + 5),
              (std::vector<std::string>{"4", "3", "2", "1", "0"}));
    const json* empty = t.first("label", [](const json& l) { return l["text"] == "Fuel Timer: 0"; });
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(frameOf(empty), end) << "the run ends on the frame the fuel runs out";
    // no pause before the count-up when the fuel ran out; it counts the whole minute
    const json* countUp = t.first("label", [](const json& l) { return l["text"] == "Time played: 0"; });
    EXPECT_EQ(frameOf(countUp), end);
    const auto counted = t.labels(kCountUpTime, end);
    EXPECT_NE(std::find(counted.begin(), counted.end(), "Time played: 60"), counted.end());
    const json* zombies = setting(t, "Zombie");
    ASSERT_NE(zombies, nullptr);
    EXPECT_EQ(frameOf(zombies), end);

    // The start screen shows the new record; the second run, no longer, does not replace it.
    const uint64_t back = screenShown(t, "start", 1);
    const auto record = t.labels(kRecordTime, end);
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record.front(), "Time: 60");
    const uint64_t second = screenShown(t, "game", 1);
    ASSERT_GT(second, back);
    EXPECT_EQ(setting(t, "Time", second), nullptr) << t.text("setting");
    EXPECT_NE(t.first(
                  "log", [](const json& l) { return l["text"] == "Called but not catched"; }, second),
              nullptr);
    for (const std::string& shown : t.labels(kRecordTime, second)) EXPECT_EQ(shown, "Time: 60");
}

TEST_F(Scenario, TheCarWaitsOnTheStartScreenHoweverLongThePlayerTakes) {
    const Trace t = play(options("waiting", 1, 56, "50 press Start\n"));
    const auto states = t.all("state");
    ASSERT_GE(states.size(), 50u);
    for (const json* s : states) {
        if ((*s)["t"].get<double>() >= 50) break;
        EXPECT_EQ((*s)["speed"], 0.0) << s->dump();
        EXPECT_EQ((*s)["car"], (*states.front())["car"]) << s->dump();
    }
    EXPECT_EQ(setting(t, "CarSensitivity"), nullptr) << "no run ended while none was played";
    EXPECT_EQ(t.screens(), (std::vector<std::string>{"start", "game"})) << "the late press starts a run";
}

TEST_F(Scenario, ACrashEndsTheRunWithFuelLeftAndPausesBeforeTheCountUp) {
    const auto found = firstSeed(
        seedsFrom(1, 12),
        [&](uint64_t seed) { return options("crash" + std::to_string(seed), seed, 60, "0.5 press Start\n"); },
        [](const Trace& t) {
            const json* record = setting(t, "Time");
            return record && (*record)["value"] < 50;
        });
    ASSERT_TRUE(found) << "no seed up to 12 puts something in the middle lane within 50 s";
    const Trace& t = *found;
    SCOPED_TRACE("seed " + std::to_string(seedFound));

    // The car's own game-over stores the steering sensitivity: the moment of the crash.
    const json* crash = setting(t, "CarSensitivity");
    ASSERT_NE(crash, nullptr);
    const uint64_t at = frameOf(crash);
    const int played = (*setting(t, "Time"))["value"];
    std::string fuelAtCrash;
    for (const json* l : t.all("label"))
        if (frameOf(l) <= at && std::string((*l)["path"]).ends_with(kFuelLabel)) fuelAtCrash = (*l)["text"];
    EXPECT_EQ(fuelAtCrash, "Fuel Timer: " + std::to_string(60 - played));
    // The car stands still from the crash on.
    for (const json* s : t.all("state", at + 1)) {
        if (frameOf(s) > at + uint64_t(kCrashPause * kFps)) break;
        EXPECT_EQ((*s)["speed"], 0.0) << s->dump();
    }

    const json* countUp = t.first(
        "label", [](const json& l) { return l["text"] == "Time played: 0"; }, at);
    ASSERT_NE(countUp, nullptr);
    EXPECT_NEAR(double(frameOf(countUp) - at), kCrashPause * kFps, 1.0);
    const auto counted = t.labels(kCountUpTime, at);
    EXPECT_NE(std::find(counted.begin(), counted.end(), "Time played: " + std::to_string(played)),
              counted.end());
    EXPECT_GT(screenShown(t, "start", 1), frameOf(countUp)) << "back to the start screen after the count-up";
}

TEST_F(Scenario, AShotFuelBarrelAddsThirtySecondsOneAFrameAndTwiceAsManyBullets) {
    const auto found = firstSeed(
        seedsFrom(1, 6),
        [&](uint64_t seed) {
            Options o = options("fuel" + std::to_string(seed), seed, 40);
            o.autoplay = true;
            return o;
        },
        [](const Trace& t) {
            return t.first("message", [](const json& l) { return l["text"] == kFuelMessage; }) != nullptr;
        });
    ASSERT_TRUE(found) << "the bot shot no fuel barrel in 40 s with any seed up to 6";
    const Trace& t = *found;
    SCOPED_TRACE("seed " + std::to_string(seedFound));
    const uint64_t at = frameOf(t.first("message", [](const json& l) { return l["text"] == kFuelMessage; }));

    // The countdown pauses while the added seconds run up, one a frame from the next frame on.
    std::vector<std::pair<uint64_t, int>> fuel;
    for (const json* l : t.all("label", at + 1)) {
        const std::string text = (*l)["text"];
        if (std::string((*l)["path"]).ends_with(kFuelLabel) && fuel.size() < 30)
            fuel.emplace_back(frameOf(l), std::stoi(text.substr(text.find(':') + 1)));
    }
    ASSERT_EQ(fuel.size(), 30u);
    for (std::size_t i = 1; i < fuel.size(); ++i) {
        EXPECT_EQ(fuel[i].first, fuel[i - 1].first + 1);
        EXPECT_EQ(fuel[i].second, fuel[i - 1].second + 1);
    }
    EXPECT_EQ(fuel.front().first, at + 1);

    // Sixty bullets come in the same way: the bullet label climbs on each of the next sixty frames.
    int climbs = 0;
    std::string last;
    for (const json* l : t.all("label", at)) {
        if (frameOf(l) > at + 60) break;
        if (!std::string((*l)["path"]).ends_with(kBullets)) continue;
        if (!last.empty() && std::stoi(std::string((*l)["text"])) == std::stoi(last) + 1) ++climbs;
        last = (*l)["text"];
    }
    EXPECT_GE(climbs, 55) << "some frames may also spend a bullet";
}

/// Looks at the gun at the end of every frame the start screen shows: whether it made a sound or let a
/// bullet go there.
class StartScreenGunWatch : public engine::System {
public:
    void endFrame(engine::World& world) override {
        const game::Scenes* scenes = game::Scenes::ins;
        if (!scenes || !scenes->startSceneObj || !scenes->startSceneObj->activeSelf()) return;
        for (engine::Component* c : world.allComponents()) {
            const auto* gun = dynamic_cast<const game::Shootter*>(c);
            if (!gun) continue;
            if (gun->audios && !gun->audios->voices().empty()) ++soundFrames;
            if (!parked) parked = gun->loadedBullet.get();
            if (gun->loadedBullet.get() != parked) ++bulletGoneFrames;
        }
    }
    const engine::Object* parked = nullptr;
    int soundFrames = 0, bulletGoneFrames = 0;
};

TEST_F(Scenario, TheFireKeysDoNothingOnTheStartScreenAndFireOnceARunIsUnderWay) {
    std::string script;
    const auto tap = [&script](double at, const char* key) {
        script += std::to_string(at) + " key down " + key + "\n" + std::to_string(at + 0.05) + " key up " +
                  key + "\n";
    };
    for (int i = 1; i <= 8; ++i) {
        tap(i * 0.5, "LeftControl");
        tap(i * 0.5 + 0.2, "LeftShift");
    }
    script += "6 press Start\n";
    tap(12, "LeftControl");
    tap(12.5, "LeftShift");
    StartScreenGunWatch watch;
    const Trace t = play(options("firekeys", 1, 18, script), &watch);

    const auto stateAt = [&t](double seconds) {
        return t.first("state", [seconds](const json& l) { return l["t"].get<double>() >= seconds; });
    };
    // The start screen's last second, after every tap there, and the armed gun before the run's taps.
    const json* onStart = stateAt(5);
    const json* armed = stateAt(10);
    const json* after = stateAt(13);
    ASSERT_TRUE(onStart && armed && after);
    EXPECT_EQ((*onStart)["bullets"], (*armed)["bullets"]) << "bullets were spent on the start screen";
    EXPECT_EQ((*onStart)["rockets"], (*armed)["rockets"]) << "rockets were spent on the start screen";
    EXPECT_EQ(watch.soundFrames, 0) << "the gun was heard on the start screen";
    EXPECT_EQ(watch.bulletGoneFrames, 0) << "a bullet left the gun on the start screen";
    EXPECT_EQ(t.screens(), (std::vector<std::string>{"start", "game"}));

    // The same keys during the run: one bullet and one rocket spent.
    EXPECT_EQ((*after)["bullets"].get<int>(), (*armed)["bullets"].get<int>() - 1);
    EXPECT_EQ((*after)["rockets"].get<int>(), (*armed)["rockets"].get<int>() - 1);
}

TEST_F(Scenario, TheTrainingRunTeachesEveryStepAndHandsOverToARealRun) {
    // The bot waits a moment on the start screen; the player has chosen the training by then.
    Options o = options("training", 1, 60, "0.5 press Training\n");
    o.autoplay = true;
    const Trace t = play(o);
    ASSERT_EQ(t.screens(), (std::vector<std::string>{"start", "training", "game"})) << t.text("screen");
    const uint64_t real = screenShown(t, "game");

    // Each text is typed a letter at a time from empty; each of the four objects and the closing message
    // has one.
    std::vector<std::string> typed;
    bool fresh = true;
    for (const std::string& s : t.labels(kTrainingText)) {
        if (s.empty()) {
            fresh = true;
            continue;
        }
        if (fresh || !s.starts_with(typed.back()))
            typed.push_back(s);
        else
            typed.back() = s;
        fresh = false;
    }
    EXPECT_GE(typed.size(), 5u);
    EXPECT_TRUE(std::all_of(typed.begin(), typed.end(), [](const std::string& s) { return s.size() > 10; }));
    uint64_t closing = 0;
    for (const json* l : t.all("label"))
        if (std::string((*l)["path"]).ends_with(kTrainingText)) closing = frameOf(l);
    EXPECT_LT(closing, real) << "the closing message is typed before the real run shows";

    // The hand-over begins a real run: it is counted and its countdown runs.
    const json* loaded = t.first("analytics", [](const json& l) { return l["name"] == "Scene Loaded: 1"; });
    ASSERT_NE(loaded, nullptr);
    EXPECT_GT(frameOf(loaded), closing);
    const auto fuel = t.labels(kFuelLabel, real);
    EXPECT_NE(std::find(fuel.begin(), fuel.end(), "Fuel Timer: 59"), fuel.end());
}

TEST_F(Scenario, BreakingAWallWithTheCarTurnsTheViewInSlowMotionAndRestoresTheTimeScale) {
    // The bot breaks walls with the bazooka. Here a hand on the bazooka key spends every rocket the
    // moment it is loaded, so the car meets the first wall with none and drives through it.
    std::string script;
    for (int i = 30; i < 1200; ++i) {
        const double at = i * 0.1;
        script +=
            std::to_string(at) + " key down LeftShift\n" + std::to_string(at + 0.05) + " key up LeftShift\n";
    }
    const auto isWall = [](const SlowMotion& s) { return s.realSeconds() > 10.0; };
    const auto found = firstSeed(
        seedsFrom(1, 6),
        [&](uint64_t seed) {
            Options o = options("wall" + std::to_string(seed), seed, 110, script);
            o.autoplay = true;
            return o;
        },
        [&](const Trace& t) {
            const auto all = slowMotions(t);
            return std::any_of(all.begin(), all.end(), isWall);
        });
    ASSERT_TRUE(found) << "the car broke no wall in 110 s with any seed up to 6";
    SCOPED_TRACE("seed " + std::to_string(seedFound));
    const auto all = slowMotions(*found);
    const SlowMotion wall = *std::find_if(all.begin(), all.end(), isWall);

    // The turn takes 10 s of real time between two white flashes and a second's hold: about 11.3 s, in
    // which a twentieth as much game time passes.
    EXPECT_NEAR(wall.realSeconds(), 11.3, 0.1);
    EXPECT_NEAR(wall.gameSeconds(), 11.3 * 0.05, 0.02);
    // Nothing else touches the time scale meanwhile, and play goes on at full speed afterwards.
    const auto changes = found->all("timescale", frameOf(wall.slow));
    ASSERT_GE(changes.size(), 2u);
    EXPECT_EQ(changes[1], wall.restored);
    const json* after = found->first("state", nullptr, frameOf(wall.restored) + 60);
    ASSERT_NE(after, nullptr);
    EXPECT_GT((*after)["speed"].get<double>(), 0.0);
}

TEST_F(Scenario, TheFirstZombieHitPlaysThreeRealSecondsOfSlowMotionOncePerCoolDown) {
    const auto found = firstSeed(
        seedsFrom(1, 4),
        [&](uint64_t seed) {
            Options o = options("firsthit" + std::to_string(seed), seed, 70);
            o.autoplay = true;
            return o;
        },
        [](const Trace& t) { return !slowMotions(t).empty(); });
    ASSERT_TRUE(found) << "the bot hit no zombie in 70 s with any seed up to 4";
    const Trace& t = *found;
    SCOPED_TRACE("seed " + std::to_string(seedFound));
    const auto all = slowMotions(t);
    const SlowMotion& first = all.front();

    EXPECT_GT(frameOf(first.slow), screenShown(t, "game"));
    EXPECT_NEAR(first.realSeconds(), 3.0, 1.5 / kFps);
    EXPECT_NEAR(first.gameSeconds(), 3.0 * 0.05, 0.01);
    // the zombie the bullet camera follows dies while time is slow
    const json* death = t.first(
        "message",
        [](const json& l) { return l["text"] == "+1 Zombie Shots." || l["text"] == "Head Shots !!!"; },
        frameOf(first.slow));
    ASSERT_NE(death, nullptr);
    EXPECT_LE(frameOf(death), frameOf(first.restored));
    // Later hits in the same run play no slow motion until the cool-down of at least 50 s has passed.
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (all[i].realSeconds() > 10.0) continue;  // a wall's turn, not a hit's
        EXPECT_GE((*all[i].slow)["rt"].get<double>() - (*first.restored)["rt"].get<double>(), 50.0);
    }
}

TEST_F(Scenario, TheTraceShowsTheRoadKeepingAheadOfTheCarInFramesOfAThirdOfASecond) {
    Options o = options("road", 7, 200);
    o.autoplay = true;
    o.dt = 1.0 / 3;  // the longest frame: at speed the car moves up to 20 units, ten times a gate's depth
    const Trace t = play(o);
    int driving = 0;
    for (const json* s : t.all("state")) {
        ASSERT_TRUE(s->contains("roadAhead")) << s->dump();
        if ((*s)["speed"].get<double>() <= 0) continue;
        ++driving;
        // three of the four 500-unit pieces at least, less the gate's lead into a piece
        EXPECT_GT((*s)["roadAhead"].get<double>(), 1400.0) << s->dump();
        EXPECT_LE((*s)["roadAhead"].get<double>(), 2000.0) << s->dump();
    }
    EXPECT_GT(driving, 60);
}

}  // namespace
}  // namespace app::test
