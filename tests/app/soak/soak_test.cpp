// The bot plays for minutes on end, headless, while a watch looks on from inside: every run's end sequence
// completes and the next run starts, the pools keep the copies they were made with, the scene keeps its
// objects, and the process keeps its memory. Three minutes in the default suite; half an hour with
// DEADLANE_LONG_TESTS=1.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "app/runners/headless_runner.h"
#include "engine/object/object.h"
#include "engine/object/system.h"
#include "engine/object/world.h"
#include "game/flow/manager.h"
#include "game/flow/scenes.h"
#include "game/pool/pool.h"
#include "game/pool/pool_item.h"
#include "game/vehicle/car_controller.h"
#include "tests/app/app_test_support.h"

namespace app {
namespace {

/// real seconds of play after which the memory is taken as settled
constexpr double kSettled = 60;
/// real seconds an end sequence may take: a crash's pause, the count-up's, and the fade back
constexpr double kLongestEnd = 12;
/// real seconds from the start screen showing to the next run's game screen: the bot's wait and the fade
constexpr double kLongestRestart = 8;
/// objects above the count at the start: pop-up messages, which live a second each
constexpr std::size_t kObjectsSlack = 24;
/// frames between two counts of the pools' copies
constexpr uint64_t kPoolCheckFrames = 600;
/// the resident memory at the end, as a share of what it was after the first minute
constexpr double kMemoryGrowth = 1.3;

using PoolCounts = std::map<std::string, int>;

/// Copies of each pooled kind in the scene, free or in use; the samples are not counted.
PoolCounts poolCopies(const engine::World& world) {
    PoolCounts counts;
    const game::Pool* pool = game::Pool::ins;
    const engine::Object* samples = pool ? pool->sampleItem.get() : nullptr;
    for (engine::Component* c : world.allComponents()) {
        const auto* item = dynamic_cast<const game::poolItem*>(c);
        if (!item || (samples && item->object().parent() == samples)) continue;
        ++counts[item->id];
    }
    return counts;
}

/// Resident memory of this process, bytes.
long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

std::string describe(const PoolCounts& counts) {
    std::ostringstream out;
    for (const auto& [id, n] : counts) out << id << ' ' << n << "  ";
    return out.str();
}

/// Looks at the game at the end of every frame.
class SoakWatch : public engine::System {
public:
    void endFrame(engine::World& world) override {
        const double now = world.time().realTime();
        ++frames;
        if (frames == 1) {
            poolsAtStart = poolCopies(world);
            objectsAtStart = world.objectCount();
        }
        mostObjects = std::max(mostObjects, world.objectCount());
        if (now >= kSettled && memoryAtMinute == 0) {
            memoryAtMinute = residentBytes();
            objectsAtMinute = world.objectCount();
        }
        watchRuns(now);
        objectsAtEnd = world.objectCount();
        if (frames % kPoolCheckFrames == 0) checkPools(world);
    }

    void checkPools(const engine::World& world) {
        const PoolCounts now = poolCopies(world);
        for (const auto& [id, n] : now) mostCopies[id] = std::max(mostCopies[id], n);
    }

    uint64_t frames = 0;
    PoolCounts poolsAtStart, mostCopies;
    std::size_t objectsAtStart = 0, objectsAtMinute = 0, objectsAtEnd = 0, mostObjects = 0;
    long memoryAtMinute = 0;
    int runsStarted = 0, runsEnded = 0;
    double longestEnd = 0, longestRestart = 0;

private:
    void watchRuns(double now) {
        const game::Scenes* scenes = game::Scenes::ins;
        const game::Manager* manager = game::Manager::ins;
        if (!scenes || !manager) return;
        const bool start = scenes->startSceneObj && scenes->startSceneObj->activeSelf();
        const bool game = scenes->gameSceneObj && scenes->gameSceneObj->activeSelf();
        const game::CarController* car = manager->car.get();
        if (game && !onGame_) {
            ++runsStarted;
            if (startShownAt_ >= 0) longestRestart = std::max(longestRestart, now - startShownAt_);
            endedAt_ = -1;
        }
        // a run is under way from its set-up on; it has ended once the car crashed or stopped for good
        if (game && car && !manager->sceneChanging && !car->runEnded()) live_ = true;
        if (live_ && car && car->runEnded()) {
            live_ = false;
            endedAt_ = now;
        }
        if (start && !onStart_) {
            startShownAt_ = now;
            if (onGame_) {
                ++runsEnded;
                if (endedAt_ >= 0) longestEnd = std::max(longestEnd, now - endedAt_);
            }
        }
        onGame_ = game;
        onStart_ = start;
    }

    bool onGame_ = false, onStart_ = false, live_ = false;
    double startShownAt_ = -1, endedAt_ = -1;
};

void soak(double seconds, int fewestRuns) {
    test::TempDir dir;
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.seed = 1;
    o.seconds = seconds;
    o.settingsDir = (dir.path() / "settings").string();
    o.dataDir = (dir.path() / "data").string();
    SoakWatch watch;
    std::ostringstream err;
    const auto began = std::chrono::steady_clock::now();
    ASSERT_EQ(runHeadless(o, err, nullptr, &watch), 0) << err.str();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    const long memoryAtEnd = residentBytes();

    // The figures, for the record (the wall-clock rate is reported, never judged).
    std::cout << "soak " << seconds << " s: " << watch.frames << " frames, " << int(watch.frames / wall)
              << " frames/s; runs " << watch.runsStarted << " started, " << watch.runsEnded
              << " ended; memory " << watch.memoryAtMinute / 1024 << " kB at 1 min, " << memoryAtEnd / 1024
              << " kB at the end; objects " << watch.objectsAtStart << " at the start, "
              << watch.objectsAtMinute << " at 1 min, " << watch.objectsAtEnd << " at the end, "
              << watch.mostObjects << " at most; pools " << describe(watch.poolsAtStart) << '\n';

    EXPECT_GE(watch.runsEnded, fewestRuns);
    EXPECT_GE(watch.runsStarted, watch.runsEnded);
    EXPECT_LE(watch.runsStarted, watch.runsEnded + 1) << "a run began before the last one ended";
    EXPECT_LE(watch.longestEnd, kLongestEnd) << "an end sequence did not come back to the start screen";
    EXPECT_LE(watch.longestRestart, kLongestRestart) << "the next run did not start";

    for (const auto& [id, n] : watch.mostCopies)
        EXPECT_EQ(n, watch.poolsAtStart[id]) << "pool kind " << id << " grew during play";
    EXPECT_LE(watch.mostObjects, watch.objectsAtStart + kObjectsSlack);
    EXPECT_LE(watch.objectsAtEnd, watch.objectsAtMinute + kObjectsSlack);
    EXPECT_GE(watch.objectsAtEnd + kObjectsSlack, watch.objectsAtMinute);

    ASSERT_GT(watch.memoryAtMinute, 0);
    EXPECT_LE(double(memoryAtEnd), kMemoryGrowth * double(watch.memoryAtMinute));
}

TEST(Soak, ThreeMinutesOfAutoplay) {
    soak(180, 1);
}

TEST(Soak, HalfAnHourOfAutoplayInTheLongMode) {
    const char* longMode = std::getenv("DEADLANE_LONG_TESTS");
    if (!longMode || std::string(longMode) != "1") GTEST_SKIP() << "a long test: set DEADLANE_LONG_TESTS=1";
    soak(1800, 10);
}

}  // namespace
}  // namespace app
