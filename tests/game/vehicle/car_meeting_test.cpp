// On the built-in scene, the car meets what stands in its lane once and at the same place at every frame
// time, up to the engine's longest frame: a road blocker and a barrel stop it, a zombie is run down, the
// wall starts its effect.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/process_state.h"
#include "content/scene.h"
#include "content/zombie_model.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/object/object.h"
#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/settings_store.h"
#include "game/flow/manager.h"
#include "game/pool/pool.h"
#include "game/pool/pool_item.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/speed_changer.h"
#include "game/world/building_handler.h"
#include "game/world/building_shake_down.h"
#include "game/world/path_maper.h"
#include "game/world/path_unit.h"
#include "game/world/road_blockes.h"
#include "game/world/wall_maker.h"
#include "game/zombies/hit_events.h"
#include "game/zombies/missed_checker.h"
#include "game/zombies/zombies_behaviour.h"

namespace {

using engine::Vec3;

enum class Kind { Blocker, Barrel, Zombie, Wall };

struct Schedule {
    const char* name;
    double dt;
    /// a frame of the engine's longest, 1/3 s, once a second
    bool hitches = false;
};

/// the first is the reference
constexpr Schedule kSchedules[] = {{"60Hz", 1.0 / 60},
                                   {"30Hz", 1.0 / 30},
                                   {"144Hz", 1.0 / 144},
                                   {"3Hz", 1.0 / 3},
                                   {"60HzWithHitches", 1.0 / 60, true}};

/// world units the car may come further in than at 60 frames a second: the step of its look along a move
constexpr float kTolerance = 0.6f;

/// One run of the whole game, started as a player starts it, in which the car meets one thing.
struct GameRun {
    explicit GameRun(const Schedule& s) : schedule(s) {
        content::resetProcessState(5, {1280, 720});
        engine::settings().deleteAll();
        refs = content::buildScene(world);
        game::HitEvents::hit = [this](const game::Hit& h) {
            // one meeting is one hit, though a thrown zombie may fall on the car again
            if (h.by != game::Hit::By::Car || h.what != tag) return;
            if (++hits > 1) return;
            depthAtHit = depth();
            frontAtHit = carFront();
        };
        game::HitEvents::crash = [this](std::string_view into) { crashes.emplace_back(into); };
    }
    ~GameRun() {
        game::HitEvents::hit = nullptr;
        game::HitEvents::crash = nullptr;
    }

    void seconds(double s) {
        for (double passed = 0; passed < s - 1e-9;) {
            const bool hitch = schedule.hitches && clock - std::floor(clock) + schedule.dt > 1.0 - 1e-9;
            const double dt = hitch ? 1.0 / 3.0 : schedule.dt;
            world.step(dt);
            passed += dt;
            clock += dt;
            if (hits > 0 && thing) highestAfterHit = std::max(highestAfterHit, thing->position().y);
        }
    }

    /// Where the front of the car's box lies along the road.
    float carFront() const {
        const engine::Object& car = refs.car->object();
        const auto* box = car.getComponent<engine::BoxCollider>();
        return car.transformPoint(box->center() + Vec3(0.f, 0.f, box->size().z * 0.5f)).z;
    }
    /// How far the car's front has come past the near face of the thing it meets.
    float depth() const { return carFront() - (thing->position().z - halfDepth); }

    /// Begins a run, shifts to `gear` and puts the thing of `kind` in the car's lane ahead.
    void meet(Kind kind, int gear) {
        refs.manager->StartGame();
        seconds(3.5);
        game::SpeedChanger& speed = *refs.speed;
        while (speed.gear() < gear) speed.increasseSpeed();
        while (speed.gear() > gear) speed.decreaseSpeed();
        const Vec3 car = refs.car->object().position();
        const float ahead = carFront() + 15.f;
        switch (kind) {
            case Kind::Blocker:
            case Kind::Barrel: {
                const bool blocker = kind == Kind::Blocker;
                tag = blocker ? "Blocker" : "Barrel";
                halfDepth = blocker ? 0.65f : 0.45f;
                engine::Object& o = refs.pool->getObjPool(blocker ? "_blocker" : "_barrel")->object();
                o.setParent(nullptr);
                o.setPosition({car.x, 0.f, ahead});
                o.setActive(true);
                o.sendMessage("_reset", engine::MessageArg{}, engine::SendMode::DontRequireReceiver);
                if (auto* b = o.getComponent<game::RoadBlockes>()) b->_reset();
                thing = &o;
                break;
            }
            case Kind::Zombie: {
                tag = "Zombie";
                halfDepth = 0.55f;  // its hit zones reach out of its body towards the car
                engine::Object& z = content::makeZombie(world, nullptr, rng);
                auto& behaviour = *z.getComponent<game::ZombiesBehaviour>();
                behaviour.resetStuff();
                z.setLocalPosition({car.x, 0.f, ahead});
                z.setActive(true);
                behaviour.startStuff();
                thing = &z;
                break;
            }
            case Kind::Wall: {
                tag = "Bricks";
                halfDepth = 0.5f;
                // the first piece's own wall, stood up as a later pass of the piece does
                for (const auto& unit : refs.road->units)
                    if (unit && unit->wall) {
                        game::WallMaker& wall = *unit->wall;
                        thing = &wall.object();
                        thing->setActive(true);
                        wall.ClearWallRuins();
                        wall.SetupThings();
                        thing->setPosition({0.f, 0.f, ahead});
                    }
                break;
            }
        }
        ASSERT_NE(thing, nullptr);
        ASSERT_GT(thing->position().z, carFront());
        // the scene's own zombies keep out of the lane, so the car meets only this
        for (const auto& unit : refs.road->units)
            for (const auto& z : unit->zombie)
                if (z && &z->object() != thing && std::fabs(z->object().position().x - car.x) < 6.f &&
                    z->object().position().z < thing->position().z + 20.f)
                    z->object().setActive(false);
        for (int i = 0; i < 900 && hits == 0; ++i) seconds(schedule.dt);
        seconds(1.0);
    }

    Schedule schedule;
    double clock = 0;
    engine::World world;
    engine::PhysicsWorld physics{world};
    engine::Random rng{9};
    content::SceneRefs refs;
    engine::Object* thing = nullptr;
    std::string_view tag;
    float halfDepth = 0;
    int hits = 0;
    /// the met thing's highest point after the meeting (a run-down zombie is thrown up)
    float highestAfterHit = 0;
    float depthAtHit = 0;
    float frontAtHit = 0;
    std::vector<std::string> crashes;
};

struct MeetingCase {
    const char* name;
    Kind kind;
    int gear;
};

void PrintTo(const MeetingCase& c, std::ostream* out) {
    *out << c.name;
}

class CarMeetingTest : public ::testing::TestWithParam<MeetingCase> {};

TEST_P(CarMeetingTest, MetOnceAndNoDeeperThanAtSixtyFramesASecond) {
    const MeetingCase& c = GetParam();
    float reference = 0;
    for (const Schedule& s : kSchedules) {
        SCOPED_TRACE(s.name);
        auto run = std::make_unique<GameRun>(s);
        run->meet(c.kind, c.gear);
        if (HasFatalFailure()) return;
        EXPECT_EQ(run->hits, 1);
        const bool crash = c.kind == Kind::Blocker || c.kind == Kind::Barrel;
        if (crash) {
            EXPECT_TRUE(run->refs.car->dead);
            EXPECT_EQ(run->crashes, std::vector<std::string>{std::string(run->tag)});
            // it stopped where it met the thing
            EXPECT_NEAR(run->carFront(), run->frontAtHit, 1e-3f);
        } else {
            EXPECT_FALSE(run->refs.car->dead);
            EXPECT_TRUE(run->crashes.empty());
        }
        if (c.kind == Kind::Wall) {
            EXPECT_TRUE(run->refs.car->WallBreakingEffect);
        }
        if (c.kind == Kind::Zombie) {
            EXPECT_FALSE(run->thing->getComponent<game::ZombiesBehaviour>()->canWalk);
            EXPECT_GT(run->highestAfterHit, 2.f);  // thrown up by the car, not pinned under it
        }
        EXPECT_GT(run->depthAtHit, -0.1f);  // touching, not short of it
        if (&s == kSchedules) {
            reference = run->depthAtHit;
        } else {
            EXPECT_LE(run->depthAtHit, reference + kTolerance) << "60 Hz: " << reference;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LanesAndGears, CarMeetingTest,
                         ::testing::Values(MeetingCase{"BlockerInGear1", Kind::Blocker, 1},
                                           MeetingCase{"BlockerInGear5", Kind::Blocker, 5},
                                           MeetingCase{"BarrelInGear1", Kind::Barrel, 1},
                                           MeetingCase{"BarrelInGear5", Kind::Barrel, 5},
                                           MeetingCase{"ZombieInGear1", Kind::Zombie, 1},
                                           MeetingCase{"ZombieInGear5", Kind::Zombie, 5},
                                           MeetingCase{"WallInGear1", Kind::Wall, 1},
                                           MeetingCase{"WallInGear5", Kind::Wall, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// What only notices the car going by notices it at every frame time too: the roadside buildings' trigger
// and the miss line of a zombie beside the lane.
TEST(CarPassingTest, TheBuildingsAndAZombiesMissLineNoticeTheCarAtTopSpeedAtEveryFrameTime) {
    for (const Schedule& s : kSchedules) {
        SCOPED_TRACE(s.name);
        auto run = std::make_unique<GameRun>(s);
        run->refs.manager->StartGame();
        run->seconds(3.5);
        while (run->refs.speed->gear() < 5) run->refs.speed->increasseSpeed();
        // as fast as a run gets, after its few minutes of ramp
        run->refs.car->speed = run->refs.car->speedLimit.y;
        const Vec3 car = run->refs.car->object().position();
        engine::Object& z = content::makeZombie(run->world, nullptr, run->rng);
        auto& zombie = *z.getComponent<game::ZombiesBehaviour>();
        zombie.resetStuff();
        z.setLocalPosition({car.x + 6.f, 0.f, run->carFront() + 30.f});
        z.setActive(true);
        zombie.startStuff();
        auto* missed = zombie.missedChecker->getComponent<game::MissedChecker>();
        ASSERT_NE(missed, nullptr);

        std::vector<game::BuildingHandler*> handlers;
        run->refs.road->units.front()->object().getComponentsInChildren(handlers);
        ASSERT_FALSE(handlers.empty());
        game::BuildingHandler& group = *handlers.front();
        ASSERT_GT(group.object().position().z, run->carFront() + 30.f);
        const game::BuildingShakeDown& building = *group.buildings.front();

        run->seconds(3.0);
        ASSERT_FALSE(run->refs.car->runEnded());
        ASSERT_GT(run->carFront(), group.object().position().z + 10.f);
        EXPECT_TRUE(missed->missed);
        EXPECT_LT(building.object().localPosition().y, building.intialLocation.y);
    }
}

}  // namespace

namespace {

// A run covers the same road in the same time at every frame time: what the car only drives through
// (the buildings' triggers, the miss lines, corpses) does not hold a long frame's move up, and what holds
// it up (a zombie run down) is made up in the next frame, so the car is at most a frame late anywhere.
TEST(CarDistanceTest, ARunReachesEachStretchOfRoadAtTheSameTimeAtEveryFrameTime) {
    /// world units past the start line: in front of the first zombie in the lane, and on to the blocker
    constexpr float kAt[] = {20, 100, 200, 400, 600};
    /// seconds: the share of the time taken that frame times may differ by
    constexpr double kShare = 0.003;
    std::vector<double> reference;
    for (const Schedule& s : kSchedules) {
        SCOPED_TRACE(s.name);
        auto run = std::make_unique<GameRun>(s);
        run->refs.manager->StartGame();
        const float start = run->refs.car->object().position().z;
        std::vector<double> reached;
        double lastT = 0;
        float lastZ = start;
        for (float at : kAt) {
            while (run->refs.car->object().position().z < start + at && !run->refs.car->runEnded() &&
                   run->world.time().time() < 60) {
                lastT = run->world.time().time();
                lastZ = run->refs.car->object().position().z;
                run->seconds(s.dt);
            }
            const float z = run->refs.car->object().position().z;
            ASSERT_GE(z, start + at) << "the run ended short of it";
            // when it passed the mark, between the frames either side
            const double t = run->world.time().time();
            reached.push_back(lastT + (t - lastT) * double((start + at - lastZ) / (z - lastZ)));
        }
        if (&s == kSchedules) {
            reference = reached;
            continue;
        }
        // a move held up arrives a frame late: the longest frame of the schedule
        const double frame = s.hitches ? 1.0 / 3.0 : s.dt;
        for (std::size_t i = 0; i < reached.size(); ++i)
            EXPECT_NEAR(reached[i], reference[i], frame + kShare * reference[i]) << kAt[i] << " units";
    }
}

}  // namespace
