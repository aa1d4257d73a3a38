// The whole game on the built-in scene, played by the bot at the frame rates phones run at and with a
// hitch of a third of a second every second: the road never runs out, zombies walk a unit a second,
// straight bullets fly 150 units a second, a point of drag turns the gun a tenth of a degree, the car
// gains speed as fast, and every run ends by a crash or by the fuel. Three game minutes at each frame time
// (two under the sanitizers); ten with DEADLANE_LONG_TESTS=1. Each prints what it measured, the lowest
// road ahead of the car among it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/runners/headless_runner.h"
#include "engine/object/object.h"
#include "engine/object/system.h"
#include "engine/object/world.h"
#include "engine/physics/rigid_body.h"
#include "game/flow/manager.h"
#include "game/flow/scenes.h"
#include "game/score/timer.h"
#include "game/vehicle/car_controller.h"
#include "game/weapons/bullet.h"
#include "game/weapons/gun_rotater.h"
#include "game/world/path_maper.h"
#include "game/world/path_unit.h"
#include "game/zombies/zombies_behaviour.h"
#include "tests/app/app_test_support.h"

namespace app {
namespace {

using engine::Vec3;

/// A rate measured over many frames: distance (or turn) over time (or drag).
struct Rate {
    double amount = 0, over = 0;
    void add(double a, double o) {
        amount += a;
        over += o;
    }
    double value() const { return over > 0 ? amount / over : 0; }
};

float flat(const Vec3& v) {
    return std::hypot(v.x, v.z);
}

/// Looks at the game at the end of every frame of a run under way.
class FrameRateWatch : public engine::System {
public:
    void endFrame(engine::World& world) override {
        if (!found_) find(world);
        const game::Manager* manager = game::Manager::ins;
        const game::Scenes* scenes = game::Scenes::ins;
        const game::CarController* car = manager ? manager->car.get() : nullptr;
        if (!car || !scenes || !road_) return;
        const bool onRoad =
            scenes->gameSceneObj && scenes->gameSceneObj->activeSelf() && !manager->sceneChanging;
        const bool live = onRoad && !car->runEnded();
        if (live_ && car->runEnded()) endOfRun(*car);
        if (live && !live_) ++runsStarted;
        live_ = live;
        const double dt = world.time().deltaTime();
        const bool normalTime = world.time().timeScale() == 1.f;
        if (!live) {
            forget();
            return;
        }
        if (!road_->units.empty() && road_->units.back()) {
            const double ahead = road_->units.back()->postionEnd().z - car->carPosition().z;
            lowestRoadAhead = std::min(lowestRoadAhead, ahead);
            if (ahead != road_->roadAhead()) ++roadAheadMisread;  // what the trace shows
        }
        if (!normalTime || dt <= 0) {
            forget();
            return;
        }
        watchZombies(dt);
        watchBullets(dt);
        watchAim(*car);
        if (speedSeen_ && car->speed < car->speedLimit.y)
            carRamp.add(car->speed - lastSpeed_, world.time().unscaledDeltaTime());
        lastSpeed_ = car->speed;
        speedSeen_ = true;
    }

    double lowestRoadAhead = 1e9;
    int roadAheadMisread = 0;
    Rate zombieWalk, bulletFlight, aimTurn, carRamp;
    int runsStarted = 0, crashes = 0, outOfFuel = 0, otherEnds = 0;

private:
    struct Tracked {
        Vec3 at{0.f};
        bool seen = false;
    };

    void find(engine::World& world) {
        found_ = true;
        road_ = world.findComponent<game::PathMaper>();
        timer_ = world.findComponent<game::Timer>();
        aim_ = world.findComponent<game::GunRotater>();
        for (engine::Component* c : world.allComponents()) {
            if (auto* z = dynamic_cast<game::ZombiesBehaviour*>(c); z && !z->traning) zombies_.push_back(z);
            if (auto* b = dynamic_cast<game::Bullet*>(c)) bullets_.push_back(b);
        }
        zombieAt_.resize(zombies_.size());
        bulletAt_.resize(bullets_.size());
    }

    void forget() {
        for (auto& t : zombieAt_) t.seen = false;
        for (auto& t : bulletAt_) t.seen = false;
        aimSeen_ = false;
        speedSeen_ = false;
    }

    void endOfRun(const game::CarController& car) {
        if (car.dead)
            ++crashes;
        else if (timer_ && timer_->inGmaeTimer <= 0)
            ++outOfFuel;
        else
            ++otherEnds;
    }

    void watchZombies(double dt) {
        for (std::size_t i = 0; i < zombies_.size(); ++i) {
            const game::ZombiesBehaviour* z = zombies_[i].get();
            Tracked& t = zombieAt_[i];
            const bool walking = z && z->canWalk && z->object().activeInHierarchy();
            if (!walking) {
                t.seen = false;
                continue;
            }
            const Vec3 at = z->object().position();
            // a step longer than a run could make is a lay-out of the piece, not a walk
            if (t.seen && flat(at - t.at) < 1.f) zombieWalk.add(flat(at - t.at), dt);
            t.at = at;
            t.seen = true;
        }
    }

    void watchBullets(double dt) {
        for (std::size_t i = 0; i < bullets_.size(); ++i) {
            const game::Bullet* b = bullets_[i].get();
            Tracked& t = bulletAt_[i];
            const bool straight = b && b->object().activeInHierarchy() && b->isRoutineRunning("resetSelf") &&
                                  b->rgbd && !b->rgbd->isKinematic();
            if (!straight) {
                t.seen = false;
                continue;
            }
            const Vec3 at = b->object().position();
            if (t.seen) bulletFlight.add(glm::length(at - t.at), dt);
            t.at = at;
            t.seen = true;
        }
    }

    static float signedYaw(const engine::Object& o) {
        const float yaw = o.eulerAngles().y;
        return yaw > 180.f ? yaw - 360.f : yaw;
    }

    void watchAim(const game::CarController& car) {
        const game::GunRotater* aim = aim_.get();
        if (!aim || !aim->rotateObject) return;
        const float yaw = signedYaw(*aim->rotateObject);
        const float carYaw = signedYaw(car.object());
        // a finger moved this frame, the car (which carries the gun) kept its heading, and the gun stayed
        // within its arc before and after, so that the bound did not cut the turn short
        const bool moved = aimSeen_ && aim->latest != lastLatest_ && carYaw == lastCarYaw_;
        if (moved && std::abs(yaw) < 59.f && std::abs(lastYaw_) < 59.f && aim->xx != 0.f)
            aimTurn.add(std::abs(yaw - lastYaw_), std::abs(aim->xx));
        lastYaw_ = yaw;
        lastCarYaw_ = carYaw;
        lastLatest_ = aim->latest;
        aimSeen_ = true;
    }

    bool found_ = false, live_ = false;
    engine::Ref<game::PathMaper> road_;
    engine::Ref<game::Timer> timer_;
    engine::Ref<game::GunRotater> aim_;
    std::vector<engine::Ref<game::ZombiesBehaviour>> zombies_;
    std::vector<engine::Ref<game::Bullet>> bullets_;
    std::vector<Tracked> zombieAt_, bulletAt_;
    bool aimSeen_ = false, speedSeen_ = false;
    float lastSpeed_ = 0;
    float lastYaw_ = 0, lastCarYaw_ = 0;
    Vec3 lastLatest_{0.f};
};

struct FrameTime {
    const char* name;
    double frame;  /// seconds
    /// seconds of a hitch in place of every 60th frame, or 0
    double hitch;
};

std::ostream& operator<<(std::ostream& out, const FrameTime& p) {
    return out << p.name;
}

#if defined(__SANITIZE_ADDRESS__)
/// game minutes at each frame time: the sanitizers run the game about ten times slower
constexpr double kMinutes = 2;
#else
constexpr double kMinutes = 3;
#endif

bool longMode() {
    const char* mode = std::getenv("DEADLANE_LONG_TESTS");
    return mode && std::string(mode) == "1";
}

class FrameRateTable : public ::testing::TestWithParam<FrameTime> {};

TEST_P(FrameRateTable, TheGamePlaysAlikeAtThisFrameTime) {
    const FrameTime& p = GetParam();
    const double seconds = longMode() ? 600 : kMinutes * 60;
    test::TempDir dir;
    Options o;
    o.headless = true;
    o.autoplay = true;
    // A run whose hitches fall where the car, at speed, meets a road piece's gate: with only the gate's
    // trigger to notice it, the road falls a piece behind (as in about half of the seeds). The road's
    // own tests pin that down whatever the seed.
    o.seed = 3;
    o.dt = p.frame;
    o.seconds = seconds;
    o.settingsDir = (dir.path() / "settings").string();
    o.dataDir = (dir.path() / "data").string();
    const FrameTimes frames = [p](uint64_t frame) {
        return p.hitch > 0 && frame % 60 == 59 ? p.hitch : p.frame;
    };
    FrameRateWatch watch;
    std::ostringstream err;
    ASSERT_EQ(runHeadless(o, err, nullptr, &watch, frames), 0) << err.str();

    std::cout << "frame time " << p.name << ", " << seconds << " s: lowest road ahead "
              << watch.lowestRoadAhead << " units; zombies " << watch.zombieWalk.value()
              << " units/s; bullets " << watch.bulletFlight.value() << " units/s; aim "
              << watch.aimTurn.value() << " degrees/point; car speed " << watch.carRamp.value()
              << " units/s a second; runs ended " << watch.crashes << " by a crash, " << watch.outOfFuel
              << " by the fuel\n";

    // Pieces are 500 units: with the road keeping up, 3 pieces less the gate's lead are always ahead.
    EXPECT_GT(watch.lowestRoadAhead, 1400.0) << "a piece was not recycled";
    EXPECT_EQ(watch.roadAheadMisread, 0);
    EXPECT_NEAR(watch.zombieWalk.value(), 1.0, 0.05);
    EXPECT_GT(watch.zombieWalk.over, 10.0);
    EXPECT_NEAR(watch.bulletFlight.value(), 150.0, 7.5);
    EXPECT_GT(watch.bulletFlight.over, 0.5);
    EXPECT_NEAR(watch.aimTurn.value(), 0.1, 0.005);
    EXPECT_GT(watch.aimTurn.over, 100.0);
    EXPECT_NEAR(watch.carRamp.value(), 0.18, 0.005);
    EXPECT_GE(watch.runsStarted, 1);
    EXPECT_EQ(watch.otherEnds, 0);
}

INSTANTIATE_TEST_SUITE_P(Phones, FrameRateTable,
                         ::testing::Values(FrameTime{"30Hz", 1.0 / 30, 0}, FrameTime{"60Hz", 1.0 / 60, 0},
                                           FrameTime{"90Hz", 1.0 / 90, 0}, FrameTime{"120Hz", 1.0 / 120, 0},
                                           FrameTime{"144Hz", 1.0 / 144, 0},
                                           FrameTime{"60HzWithAHitchEverySecond", 1.0 / 60, 1.0 / 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app
