// The explosives of the built-in scene, wired into the whole game and used in a run.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/process_state.h"
#include "content/scene.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/settings_store.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "game/camera/rotate_camera.h"
#include "game/flow/manager.h"
#include "game/hud/flow_events.h"
#include "game/hud/ui_stuff.h"
#include "game/pool/pool.h"
#include "game/pool/pool_item.h"
#include "game/score/points_counter.h"
#include "game/score/timer.h"
#include "game/vehicle/car_controller.h"
#include "game/weapons/bajuka.h"
#include "game/weapons/barrel.h"
#include "game/weapons/fuel_barrel.h"
#include "game/weapons/grenade.h"
#include "game/weapons/shootter.h"
#include "game/world/path_unit.h"
#include "game/world/wall_maker.h"
#include "game/zombies/hit_events.h"
#include "game/zombies/zombies_behaviour.h"

namespace game::explosives_test {
namespace {

// One frame of ExplosivesSceneTest at a fixed 60 Hz; a stretch of 3.5 s comes to 210 steps.
constexpr double kDt = 1.0 / 60.0;

// Builds the built-in scene from reset process state and records the on-screen messages and log
// lines that the tests check afterwards.
class ExplosivesSceneTest : public ::testing::Test {
protected:
    ExplosivesSceneTest() {
        // The process state and the stored settings outlive a single test, so both are cleared
        // before buildScene can read them.
        content::resetProcessState(9, {1280, 720});
        engine::settings().deleteAll();
        // Hooked up before the scene is built, so messages shown during the build are recorded
        // too.
        FlowEvents::messageShown = [this](const std::string& m) { messages.push_back(m); };
        // Every line goes into logs, and lines at Error or above go into errors as well; the text
        // is copied because a string_view does not own it.
        sink = engine::log::addSink([this](engine::log::Level level, std::string_view text) {
            if (level >= engine::log::Level::Error) errors.emplace_back(text);
            logs.emplace_back(text);
        });
        refs = content::buildScene(world);
        step();
    }
    // The hook and the sink capture this. The vectors are declared after world and so die before
    // it, which means both must be gone before the world is torn down.
    ~ExplosivesSceneTest() override {
        FlowEvents::messageShown = nullptr;
        engine::log::removeSink(sink);
    }

    // Finds components by dynamic_cast, so asking for a base such as engine::Collider returns its
    // derived kinds too. The pointers are borrowed from the world.
    template <class T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (engine::Component* c : world.allComponents())
            if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    /// Starts a run and waits until the car drives and the gun is loaded.
    void startRun() {
        refs.manager->StartGame();
        seconds(3.5);
    }
    // Takes an item from the pool and stands it at a world position. It is detached first so that
    // no parent carries it along, and "_reset" comes last, once it is placed and active.
    engine::Object& place(const char* id, engine::Vec3 at) {
        engine::Object& o = refs.pool->getObjPool(id)->object();
        o.setParent(nullptr);
        o.setPosition(at);
        o.setActive(true);
        o.sendMessage("_reset");
        return o;
    }
    void step() { world.step(kDt); }
    // Rounds to the nearest frame: 1.2 s may divide to just under 72, and the added 0.5 keeps the
    // cast from dropping a frame.
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s / kDt + 0.5); ++i) step();
    }

    // Declared before physics, which is constructed from it and has to be destroyed first.
    engine::World world;
    engine::PhysicsWorld physics{world};
    content::SceneRefs refs;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::vector<std::string> logs;
    int sink = 0;
};

TEST_F(ExplosivesSceneTest, EveryPooledExplosiveIsWiredAndTheRoadRearmsItsBarrels) {
    const auto barrels = all<Barrel>();
    const auto fuels = all<FuelBarrel>();
    ASSERT_GE(barrels.size(), 2u);
    ASSERT_GE(fuels.size(), 2u);
    for (const Barrel* b : barrels) {
        EXPECT_TRUE(b->camRotate && b->colliderB && b->mesh && b->audioS && b->particle && b->shadow);
        EXPECT_TRUE(b->object().compareTag("Barrel"));
    }
    for (const FuelBarrel* f : fuels) {
        EXPECT_TRUE(f->camShake && f->t && f->shooter && f->ui && f->auraParticle && f->message);
        EXPECT_EQ(f->timeAdded, 30);
    }
    for (const Bajuka* r : all<Bajuka>()) {
        EXPECT_TRUE(r->mesh && r->rgbd && r->trails && r->afterBlast && r->audioS);
        EXPECT_EQ(r->poolitem.get(), r->object().getComponent<poolItem>());
    }
    for (const Grenade* g : all<Grenade>()) EXPECT_TRUE(g->colliderB && g->mesh && g->particle && g->rgbd);
    // The two loops above would pass on empty lists, so each kind must be shown to exist.
    EXPECT_FALSE(all<Bajuka>().empty());
    EXPECT_FALSE(all<Grenade>().empty());

    int shots = 0, stops = 0;
    for (const engine::Collider* c : all<engine::Collider>()) {
        // compareTag counts as 0 or 1, so these sums are the numbers of colliders carrying each
        // tag.
        shots += c->object().compareTag("Shot");
        stops += c->object().compareTag("ColliderTrigger");
    }
    EXPECT_GT(shots, 0);
    EXPECT_GT(stops, 0);

    // The sink has listened since before the build, so the check below covers building, laying out
    // and the start of the run. Comparing with an empty vector prints the offending lines on
    // failure.
    startRun();
    // every barrel the road laid out took its "_reset"
    EXPECT_EQ(errors, std::vector<std::string>{});
}

// Everything up to the message count is checked with no frame in between, so the hit, the chain
// and the kills must all happen inside Shoot().
TEST_F(ExplosivesSceneTest, AShotBarrelInARunKillsTheZombiesAroundItAndSetsOffItsNeighbour) {
    startRun();
    Shootter& gun = *refs.shooter;
    const engine::Vec3 car = refs.car->object().position();
    // the gun tilted 10 degrees down meets the road 13 units ahead: the barrel stands in the line of fire
    engine::Object& first = place("_barrel", {car.x, 0.f, gun.object().position().z + 11.f});
    // Offsets of 6 and 8 put this barrel 10 units from the first, and the fuel barrel 10 units on
    // the other side, both well within the 25-unit blast.
    engine::Object& second = place("_barrel", {car.x + 6.f, 0.f, first.position().z + 8.f});
    engine::Object& fuel = place("_fuel", {car.x - 6.f, 0.f, first.position().z + 8.f});
    std::vector<ZombiesBehaviour*> near;
    // The limit of 24 stays a unit inside the blast's reach, leaving room for the zombies to move
    // during the frame before the shot.
    for (ZombiesBehaviour* z : all<ZombiesBehaviour>())
        if (z->canWalk && glm::distance(z->object().position(), first.position()) < 24.f) near.push_back(z);
    ASSERT_FALSE(near.empty());  // the road's own zombies, laid out by the seed
    step();
    // The baselines are read after that frame and before the shot, so the differences below belong
    // to the shot.
    const int kills = refs.points->zombieCount();
    const int fuelBefore = refs.timer->inGmaeTimer;
    const int bullets = gun.bulletInGameCount;

    // The pitch is set on the parent, which the gun follows. At 10 degrees the line drops 0.176 a
    // unit: a muzzle about 2.3 up is about 0.35 above the road after 11 units, low on the barrel.
    gun.object().parent()->setLocalEulerAngles({10.f, 0.f, 0.f});
    gun.Shoot();
    EXPECT_FALSE(first.getComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(second.getComponent<engine::BoxCollider>()->enabled());
    EXPECT_FALSE(fuel.getComponent<engine::BoxCollider>()->enabled());
    for (ZombiesBehaviour* z : near) EXPECT_EQ(z->currentHealth(), 0);
    // At least, not exactly: the chained barrels stand further on and may kill zombies that were
    // not near the first.
    EXPECT_GE(refs.points->zombieCount(), kills + int(near.size()));
    // The fuel barrel is in reach of both other blasts, yet it must refuel once.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Time added +30 sec !!!"), 1);

    // 72 frames are enough for the refill, which adds one second of fuel and one bullet a frame,
    // 60 frames in all.
    seconds(1.2);
    // The countdown goes on during the 1.2 s, so up to two seconds may already be gone from the 30
    // added.
    EXPECT_GE(refs.timer->inGmaeTimer, fuelBefore + 30 - 2);
    // One bullet was spent on the shot and 60 came from the fuel barrel.
    EXPECT_EQ(gun.bulletInGameCount, bullets - 1 + 60);
}

TEST_F(ExplosivesSceneTest, ARocketFromTheGunBringsTheWallDownAndThrowsItsBricks) {
    startRun();
    WallMaker* wall = nullptr;
    for (PathUnit* piece : all<PathUnit>())
        if (piece->wall) wall = piece->wall.get();
    ASSERT_NE(wall, nullptr);
    // stand the wall up ahead of the car, as a recycled first piece does
    wall->object().setPosition({0.f, 0.f, refs.car->object().position().z + 40.f});
    wall->object().setActive(true);
    wall->ClearWallRuins();
    wall->SetupThings();
    step();
    // Recorded after the wall has been set up and stepped, in the order of Bricks, so that index i
    // means the same brick before and after the blast.
    std::vector<engine::Vec3> laid;
    for (const auto& brick : wall->Bricks) laid.push_back(brick->object().position());

    refs.shooter->ShootLauncher();
    seconds(2.5);
    // The whole line has to match, and a count of one means the rocket struck the wall once rather
    // than once per brick.
    EXPECT_EQ(std::count(logs.begin(), logs.end(), " Bricks Hit with Bajuka "), 1);
    EXPECT_FALSE(wall->col->enabled());
    float thrown = 0;
    for (std::size_t i = 0; i < laid.size(); ++i)
        thrown += glm::distance(wall->Bricks[i]->object().position(), laid[i]);
    // An average lets some bricks stay put. A wall without bricks gives 0/0, and the comparison
    // with NaN fails, so it cannot pass by accident.
    EXPECT_GT(thrown / float(laid.size()), 2.f);
}

}  // namespace
}  // namespace game::explosives_test

namespace game::explosives_test {
namespace {

// One run of the crash test: the pool id of the barrel, the usual frame length, and whether long
// frames are mixed in.
struct CrashCase {
    const char* id;
    double dt;
    /// a frame of the engine's longest, 1/3 s, once a second
    bool hitches = false;
};

/// "barrel_at_60Hz_with_hitches"
std::string caseName(const CrashCase& c) {
    // Skips the id's leading underscore, and rounds because 1.0 / (1.0 / n) may land just under n:
    // "_fuel" at 1/144 becomes "fuel_at_144Hz".
    return std::string(c.id + 1) + "_at_" + std::to_string(int(1.0 / c.dt + 0.5)) + "Hz" +
           (c.hitches ? "_with_hitches" : "");
}

// GoogleTest finds this overload through the namespace of CrashCase and prints the case by name
// instead of as raw bytes.
void PrintTo(const CrashCase& c, std::ostream* out) {
    *out << caseName(c);
}

/// The car driving itself into a barrel of the pool, laid on the road ahead of it, at a frame rate.
class BarrelCrashTest : public ::testing::TestWithParam<CrashCase> {
protected:
    // GoogleTest sets the parameter before it constructs the fixture, so seconds() can already
    // call GetParam() here.
    BarrelCrashTest() {
        content::resetProcessState(11, {1280, 720});
        engine::settings().deleteAll();
        FlowEvents::messageShown = [this](const std::string& m) { messages.push_back(m); };
        HitEvents::hit = [this](const Hit& h) {
            // Hits by anything but the car are dropped, so carHits holds what the car itself ran
            // into.
            if (h.by == Hit::By::Car) carHits.emplace_back(h.what);
        };
        HitEvents::crash = [this](std::string_view into) { crashes.emplace_back(into); };
        refs = content::buildScene(world);
        seconds(0.1);
    }
    // The hooks write to vectors that die before the world does, so they are cleared first.
    ~BarrelCrashTest() override {
        FlowEvents::messageShown = nullptr;
        HitEvents::hit = nullptr;
        HitEvents::crash = nullptr;
    }
    // Adds up frames until s is reached, so it may overshoot by part of a frame. The 1e-9 keeps
    // rounding errors from adding one more.
    void seconds(double s) {
        const CrashCase& c = GetParam();
        for (double passed = 0; passed < s - 1e-9;) {
            // Picks the frame that would reach the next whole second. At 60 Hz, 59 frames make
            // 0.983 s; the next lasts 1/3 s and ends at 1.317 s, and the following hitch starts at
            // 1.983 s. Each call counts from zero again.
            const bool hitch = c.hitches && passed - std::floor(passed) + c.dt > 1.0 - 1e-9;
            const double dt = hitch ? 1.0 / 3.0 : c.dt;
            world.step(dt);
            passed += dt;
        }
    }

    engine::World world;
    engine::PhysicsWorld physics{world};
    content::SceneRefs refs;
    std::vector<std::string> messages, carHits, crashes;
};

// Lets the car hit a barrel under its own drive, then lays the same barrel again to see that it
// re-arms.
TEST_P(BarrelCrashTest, TheCarRunsIntoTheBarrelAndTheRunEndsOnIt) {
    refs.manager->StartGame();
    seconds(3.5);
    CarController& car = *refs.car;
    ASSERT_FALSE(car.runEnded());
    // the road's first stretch has no blockers: the barrel is the one thing in the car's way
    engine::Object& barrel = refs.pool->getObjPool(GetParam().id)->object();
    const engine::Vec3 at = car.object().position();
    barrel.setParent(nullptr);
    barrel.setPosition({at.x, 0.f, at.z + 20.f});
    barrel.setActive(true);
    barrel.sendMessage("_reset");
    const bool fuel = barrel.getComponent<FuelBarrel>() != nullptr;
    const int fuelBefore = refs.timer->inGmaeTimer;

    seconds(3.0);
    EXPECT_TRUE(car.dead);
    // stopped at the barrel, not through it; a frame of a third of a second moves the car several units
    // at once, and the contact comes where that move ends
    EXPECT_LT(car.object().position().z, at.z + 20.f + (GetParam().hitches ? 5.f : 0.f));
    // A single entry also shows that lasting contact over several frames is not reported again.
    EXPECT_EQ(crashes, std::vector<std::string>{"Barrel"});
    EXPECT_EQ(carHits, std::vector<std::string>{"Barrel"});
    const auto* box = barrel.getComponent<engine::BoxCollider>();
    EXPECT_FALSE(box->enabled());  // it went off
    // the spent drum stays where it stood, its explosion with it
    EXPECT_NEAR(barrel.position().y, 0.f, 0.25f);
    if (fuel) {
        EXPECT_EQ(std::count(messages.begin(), messages.end(), "Time added +30 sec !!!"), 1);
        // the run ended on the drum: its countdown stands still, neither drained nor topped up
        EXPECT_LE(refs.timer->inGmaeTimer, fuelBefore);
    }
    // Taken once the run is over, to show that laying the drum again neither refuels nor drains.
    const int fuelAtEnd = refs.timer->inGmaeTimer;

    // laid on the road again it stands, armed and at rest, for the next car
    barrel.setPosition({at.x + 4.f, 0.f, at.z + 60.f});
    // The drum was left active, so moving it and sending "_reset" is enough to re-arm it.
    barrel.sendMessage("_reset");
    seconds(1.0);
    EXPECT_TRUE(box->enabled());
    EXPECT_EQ(refs.timer->inGmaeTimer, fuelAtEnd);
    EXPECT_NEAR(barrel.position().y, 0.f, 0.05f);
    EXPECT_LT(glm::length(barrel.getComponent<engine::RigidBody>()->velocity()), 0.1f);
}

// Frame length decides where a move ends and contact is found, hence the spread of rates. The
// names must be unique: the hitch suffix separates the two 60 Hz cases of each barrel.
INSTANTIATE_TEST_SUITE_P(FrameRates, BarrelCrashTest,
                         ::testing::Values(CrashCase{"_barrel", 1.0 / 30}, CrashCase{"_barrel", 1.0 / 60},
                                           CrashCase{"_barrel", 1.0 / 90}, CrashCase{"_barrel", 1.0 / 120},
                                           CrashCase{"_barrel", 1.0 / 144}, CrashCase{"_fuel", 1.0 / 30},
                                           CrashCase{"_fuel", 1.0 / 60}, CrashCase{"_fuel", 1.0 / 144},
                                           CrashCase{"_barrel", 1.0 / 60, true},
                                           CrashCase{"_fuel", 1.0 / 60, true}),
                         [](const auto& info) { return caseName(info.param); });

}  // namespace
}  // namespace game::explosives_test
