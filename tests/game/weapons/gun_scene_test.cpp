// The gun of the built-in scene against what stands on its road: the flame at the starting aim, the flame
// gauge's refill, and shots, the laser and blasts where a zombie has died.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/process_state.h"
#include "content/scene.h"
#include "content/zombie_model.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/object/layers.h"
#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/widgets.h"
#include "game/camera/camera_follow.h"
#include "game/flow/manager.h"
#include "game/hud/flow_events.h"
#include "game/pool/pool.h"
#include "game/pool/pool_item.h"
#include "game/vehicle/car_controller.h"
#include "game/weapons/barrel.h"
#include "game/weapons/gun_loader.h"
#include "game/weapons/shootter.h"
#include "game/world/path_maper.h"
#include "game/world/path_unit.h"
#include "game/zombies/hit_events.h"
#include "game/zombies/zombies_behaviour.h"

namespace game::gun_scene_test {
namespace {

using engine::Vec3;

constexpr double kDt = 1.0 / 60.0;

struct SeenHit {
    std::string by, what, zone;
    Hit::Alive alive;
};

class GunSceneTest : public ::testing::Test {
protected:
    GunSceneTest() {
        content::resetProcessState(3, {1280, 720});
        engine::settings().deleteAll();
        HitEvents::hit = [this](const Hit& h) {
            hits.push_back({std::string(hitByName(h.by)), std::string(h.what),
                            std::string(hitZoneName(h.zone)), h.alive});
        };
        refs = content::buildScene(world);
        step();
    }
    ~GunSceneTest() override { HitEvents::hit = nullptr; }

    /// Starts a run and waits until the car drives and the gun is loaded, at its starting aim.
    void startRun() {
        refs.manager->StartGame();
        seconds(3.5);
    }
    /// No slow-motion shot on the next zombie hit: the gun goes on firing at full speed.
    void noFirstHitShot() { gun().firstHit = true; }
    void step() { world.step(kDt); }
    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s / kDt + 0.5); ++i) step();
    }
    Shootter& gun() { return *refs.shooter; }
    Vec3 muzzle() { return gun().object().position(); }

    /// The road's zombies, every one moved out of the way but `keep` of them, which are returned walking.
    std::vector<ZombiesBehaviour*> clearRoad(std::size_t keep) {
        std::vector<ZombiesBehaviour*> kept;
        for (const auto& unit : refs.road->units)
            for (const auto& z : unit->zombie) {
                if (!z || !z->canWalk) continue;
                if (kept.size() < keep) {
                    kept.push_back(z.get());
                } else {
                    z->object().getComponent<engine::RigidBody>()->movePosition(
                        {40.f, 0.f, z->object().position().z});
                }
            }
        return kept;
    }
    /// Stands `z` on the road `ahead` units in front of the muzzle, `across` to its right, walking at the
    /// car. Its walk moves its body: the body is moved there, as the walk would.
    void standAhead(ZombiesBehaviour& z, float ahead, float across = 0.f) {
        z.object().getComponent<engine::RigidBody>()->movePosition(
            {muzzle().x + across, 0.f, muzzle().z + ahead});
    }
    /// A run under way with the car held still and the road cleared but for zombies standing on the line of
    /// fire at these distances, and no slow-motion shot to hold the gun.
    std::vector<ZombiesBehaviour*> zombiesInLine(std::initializer_list<float> aheads) {
        startRun();
        refs.car->internalHandler = 0;
        const auto zombies = clearRoad(aheads.size());
        EXPECT_EQ(zombies.size(), aheads.size());
        auto ahead = aheads.begin();
        for (ZombiesBehaviour* z : zombies) standAhead(*z, *ahead++);
        noFirstHitShot();
        step();
        return zombies;
    }
    /// Shoots `z` in the chest and waits until it has fallen.
    void shootDown(ZombiesBehaviour& z) {
        aimAt(z.object().position() + Vec3(0.f, 1.25f, 0.f));
        step();
        gun().Shoot();
        seconds(2.0);
        ASSERT_EQ(z.currentHealth(), 0);
    }
    engine::Object& placeBarrel(const Vec3& at) {
        engine::Object& o = refs.pool->getObjPool("_barrel")->object();
        o.setParent(nullptr);
        o.setPosition(at);
        o.setActive(true);
        o.sendMessage("_reset");
        return o;
    }
    void aimAt(const Vec3& point) {
        engine::Object& turret = *gun().object().parent();
        const Vec3 d = point - muzzle();
        const float pitch = glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
        turret.setEulerAngles({pitch, glm::degrees(std::atan2(d.x, d.z)), 0.f});
    }
    int count(const char* by, const char* what) const {
        int n = 0;
        for (const SeenHit& h : hits) n += h.by == by && h.what == what;
        return n;
    }

    engine::World world;
    engine::PhysicsWorld physics{world};
    content::SceneRefs refs;
    std::vector<SeenHit> hits;
};

TEST_F(GunSceneTest, TheFlameAtTheStartingAimBurnsZombiesStandingOnTheRoadWithinItsCone) {
    struct Case {
        float ahead, across;
        bool burns;
    };
    // the stream leaves the muzzle 2.2 above the road and widens by 0.15 a unit
    const Case cases[] = {{5.f, 0.f, true},    {12.f, 0.f, true},  {25.f, 0.f, true},  {12.f, 1.2f, true},
                          {12.f, 3.5f, false}, {34.f, 0.f, false}, {40.f, -2.f, false}};
    startRun();
    const Vec3 aim = gun().object().forward();
    ASSERT_LT(std::abs(aim.y), 0.05f);  // the starting aim is level: its centre line clears every head
    const auto zombies = clearRoad(std::size(cases));
    ASSERT_EQ(zombies.size(), std::size(cases));
    refs.car->internalHandler = 0;  // the zombies stay where they are put relative to the gun
    for (std::size_t i = 0; i < std::size(cases); ++i)
        standAhead(*zombies[i], cases[i].ahead, cases[i].across);
    step();

    gun().fireButtonDown();
    seconds(0.2);
    gun().fireButtonUp();
    int burnt = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(zombies[i]->currentHealth() == 0, cases[i].burns)
            << cases[i].ahead << " " << cases[i].across;
        burnt += cases[i].burns;
    }
    // one hit each, on the zombie's hit zones or its body, whichever the cone met first
    EXPECT_EQ(count("flame", "Zombie"), burnt);
    for (const SeenHit& h : hits)
        if (h.by == "flame") {
            EXPECT_EQ(h.alive, Hit::Alive::Alive);
        }
}

// A drag on the aim area turns the gun by a tenth of a degree a point at every frame time, up to the
// engine's longest frame: the area rides with the car, and the ray through the finger meets it however
// far the car drove since the physics step last placed it.
TEST_F(GunSceneTest, ADragTurnsTheGunAsFarInAFrameOfEveryLengthWhileTheCarDrives) {
    constexpr double kFrames[] = {1.0 / 144, 1.0 / 60, 1.0 / 30, 0.2, 1.0 / 3};
    /// screen points a frame, to the right; degrees of yaw that gives
    constexpr float kDrag = 30.f, kTurn = 3.f;
    constexpr int kFinger = 5;
    startRun();
    refs.car->speed = refs.car->speedLimit.y;  // as fast as a run gets
    engine::Object& turret = *gun().object().parent();
    const auto yaw = [&] {
        const float y = turret.eulerAngles().y - refs.car->object().eulerAngles().y;
        return y > 180.f ? y - 360.f : y;
    };
    const auto frame = [&](double dt, engine::TouchPhase phase, engine::Vec2 at) {
        engine::input().beginFrame();
        engine::input().touch(kFinger, phase, at);
        world.step(dt);
    };
    for (double dt : kFrames) {
        SCOPED_TRACE(testing::Message() << dt << " s frames");
        turret.setEulerAngles(Vec3(0.f, refs.car->object().eulerAngles().y, 0.f));
        engine::Vec2 at(400.f, 360.f);  // over the road, left of the fire controls
        frame(dt, engine::TouchPhase::Began, at);
        for (int i = 0; i < 3; ++i) {
            const float before = yaw();
            at.x += kDrag;
            frame(dt, engine::TouchPhase::Moved, at);
            EXPECT_NEAR(yaw() - before, kTurn, 0.05f) << "frame " << i;
        }
        frame(dt, engine::TouchPhase::Ended, at);
        frame(dt, engine::TouchPhase::Ended, at);
    }
}

// The first zombie hit's slow-motion shot: its camera trails the bullet to the zombie, and "Head Shots !!!"
// shows in the frame the bullet strikes, with the camera close behind it, not while it is still on its
// way, whatever the distance.
class SlowMotionShotTest : public GunSceneTest, public ::testing::WithParamInterface<float> {};

TEST_P(SlowMotionShotTest, ItsHeadShotShowsWhenItsBulletStrikes) {
    std::vector<std::string> messages;
    FlowEvents::messageShown = [&](const std::string& text) { messages.push_back(text); };
    const auto zombies = zombiesInLine({GetParam()});
    ASSERT_EQ(zombies.size(), 1u);
    ZombiesBehaviour& zombie = *zombies[0];
    gun().firstHit = false;  // this hit plays its shot
    aimAt(zombie.object().position() + Vec3(0.f, 1.72f, 0.f) + zombie.object().forward() * 0.36f);
    step();
    engine::Object& bullet = *gun().loadedBullet;
    engine::Object& camera = gun().camBullet->object();
    // the laser shows where the shot strikes: the zombie's head
    ASSERT_NE(gun().laserHit.collider, nullptr);
    ASSERT_EQ(gun().laserHit.object()->name(), "HitHead");
    const Vec3 strike = gun().laserHit.point;
    gun().Shoot();
    ASSERT_TRUE(gun().effectInprogress);
    bool shown = false;
    for (int i = 0; i < 300 && !shown; ++i) {
        step();
        shown = std::find(messages.begin(), messages.end(), "Head Shots !!!") != messages.end();
        if (!shown) {
            ASSERT_GT(glm::distance(bullet.position(), strike), 0.05f) << "the bullet struck unseen";
        }
    }
    FlowEvents::messageShown = nullptr;
    ASSERT_TRUE(shown);
    // within the frame's flight of it (50 units a second)
    EXPECT_LT(glm::distance(bullet.position(), strike), 0.9f) << "shown as it strikes";
    EXPECT_LT(glm::distance(camera.position(), bullet.position()), 25.f) << "with its camera behind it";
    EXPECT_TRUE(gun().effectInprogress) << "the slow motion goes on after the strike";
}

INSTANTIATE_TEST_SUITE_P(Distances, SlowMotionShotTest, ::testing::Values(15.f, 40.f, 80.f),
                         [](const auto& info) { return std::to_string(int(info.param)) + "Units"; });

TEST_F(GunSceneTest, TheFlameSetsOffABarrelOnTheRoad) {
    startRun();
    clearRoad(0);
    refs.car->internalHandler = 0;
    engine::Object& barrel = placeBarrel(muzzle() * Vec3(1.f, 0.f, 1.f) + Vec3(0.f, 0.f, 14.f));
    step();
    gun().fireButtonDown();
    seconds(0.1);
    gun().fireButtonUp();
    EXPECT_FALSE(barrel.getComponent<Barrel>()->armed());
    EXPECT_EQ(count("flame", "Barrel"), 1);
}

TEST_F(GunSceneTest, TheGaugeRefillsAtOneRateAfterItRanOutWhileHeldOrAPressWasRefused) {
    startRun();
    GunLoader& loader = *gun().loader;
    refs.car->internalHandler = 0;
    clearRoad(0);
    struct Case {
        const char* name;
        bool runOut;
    };
    for (Case c : {Case{"ran out while held", true}, Case{"refused press", false}}) {
        if (c.runOut) {
            gun().fireButtonDown();
            seconds(17.0);  // a full gauge lasts 16.7 s
            EXPECT_FALSE(loader.draining()) << c.name;
        } else {
            gun().GameOver();  // shows the gauge spent
            gun().fireButtonDown();
            EXPECT_FLOAT_EQ(loader.fill(), 1.f) << c.name;
        }
        const float released = loader.fill();
        gun().fireButtonUp();
        seconds(10.0);
        // 0.03 a second, not twice that
        EXPECT_NEAR(loader.fill(), released - 0.3f, 0.002f) << c.name;
        EXPECT_TRUE(loader.refilling()) << c.name;
    }
}

// The laser is the shot's own line: it ends on what a shot fired now would strike (the zombie zone the
// bullet flies to, else what the road-object cast meets), never short of it on the body's outline or past
// it, and takes its on-target colour exactly when that is a zombie. A zombie and a fuel barrel of the
// road's own stand ahead, as in training; the gun is aimed at heights up each and above.
TEST_F(GunSceneTest, TheLaserEndsWhereAShotFiredNowStrikes) {
    struct Case {
        bool atZombie;
        /// world units above the foot, and to the right of its middle
        float up, across;
    };
    const Case cases[] = {{true, 0.05f, 0.f},  {true, 0.5f, 0.f},   {true, 1.25f, 0.f},  {true, 1.72f, 0.f},
                          {true, 2.f, 0.f},    {true, 2.3f, 0.f},   {true, 2.6f, 0.f},   {true, 1.25f, 0.45f},
                          {true, 1.25f, 0.7f}, {false, 0.05f, 0.f}, {false, 0.3f, 0.f},  {false, 0.6f, 0.f},
                          {false, 1.15f, 0.f}, {false, 1.4f, 0.f},  {false, 0.6f, 0.6f}, {false, 2.f, 0.f},
                          {true, 0.05f, 1.2f}};
    const auto zombies = zombiesInLine({15.f});
    ASSERT_EQ(zombies.size(), 1u);
    ZombiesBehaviour& zombie = *zombies[0];
    std::vector<std::string> verdicts;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.atZombie ? "zombie " : "fuel barrel ") << c.up << " up, "
                                        << c.across << " across");
        // a fresh zombie and fuel barrel for every shot
        if (zombie.currentHealth() < 100) {
            zombie.resetStuff();
            zombie.startStuff();
            step();
        }
        standAhead(zombie, 15.f);
        engine::Object& fuel = refs.pool->getObjPool("_fuel")->object();
        fuel.setParent(nullptr);
        fuel.setPosition(muzzle() + Vec3(2.5f, -muzzle().y, 11.f));
        fuel.setActive(true);
        fuel.sendMessage("_reset");
        step();
        const Vec3 foot = c.atZombie ? zombie.object().position() : fuel.position();
        aimAt(foot + Vec3(c.across, c.up, 0.f));
        step();

        const engine::Object* on = gun().laserHit.object();
        const std::string laserOn = on ? on->tag() : "";
        const Vec3 end = gun().laser->positions[1];
        const Vec3 line = gun().object().position() + gun().object().forward() * gun().laserHit.distance;
        if (on) {
            EXPECT_LT(glm::distance(end, line), 1e-3f) << "the line ends on the line of fire";
        }
        EXPECT_EQ(gun().laser->color == gun().laserOnZombie, laserOn == "Zombie");

        hits.clear();
        gun().Shoot();
        std::string struck;
        for (const SeenHit& h : hits)
            if (h.by == "bullet") {
                struck = h.what;
                break;
            }
        EXPECT_EQ(laserOn, struck) << "the laser ends on " << laserOn << ", the shot strikes " << struck;
        verdicts.push_back(struck);
        seconds(0.6);
    }
    // the table reaches each verdict: the zombie, the barrel and the road beyond both
    for (const char* tag : {"Zombie", "Barrel", "Road"})
        EXPECT_NE(std::find(verdicts.begin(), verdicts.end(), tag), verdicts.end())
            << tag << testing::PrintToString(verdicts);
}

TEST_F(GunSceneTest, WhereAZombieDiedShotsAndTheLaserReachWhatStandsBehindIt) {
    const auto zombies = zombiesInLine({20.f, 30.f});
    ASSERT_EQ(zombies.size(), 2u);
    ZombiesBehaviour& front = *zombies[0];
    ZombiesBehaviour& behind = *zombies[1];
    // both stand on one line of fire, at torso height
    const Vec3 chest = front.object().position() + Vec3(0.f, 1.25f, 0.f);
    shootDown(front);
    ASSERT_GT(behind.currentHealth(), 0);

    // the laser runs past the corpse to the zombie behind
    aimAt(chest);
    step();
    EXPECT_GT(gun().laserHit.distance, glm::distance(muzzle(), chest) + 5.f);
    EXPECT_EQ(gun().laserHit.collider->attachedRigidBody()->object().getComponent<ZombiesBehaviour>(),
              &behind);
    // and so does a shot through where it stood
    hits.clear();
    gun().Shoot();
    seconds(0.5);
    EXPECT_EQ(behind.currentHealth(), 0);
    ASSERT_EQ(count("bullet", "Zombie"), 1);
    for (const SeenHit& h : hits)
        if (h.by == "bullet" && h.what == "Zombie") {
            EXPECT_EQ(h.alive, Hit::Alive::Alive);
        }

    // the corpse lies on the road: nothing of it stands above knee height
    const Vec3 at = front.object().position();
    std::vector<engine::Collider*> found;
    engine::Physics::overlapSphere(at + Vec3(0.f, 1.3f, 0.f), 0.5f, found, engine::kAllLayers);
    for (engine::Collider* c : found) {
        const engine::RigidBody* body = c->attachedRigidBody();
        EXPECT_FALSE(body && &body->object() == &front.object() && !c->isTrigger()) << c->object().path();
    }
}

TEST_F(GunSceneTest, ABlastPushesALyingCorpseAndTheZombieStandsAndTakesHitsAgainWhenItWalksNext) {
    const auto zombies = zombiesInLine({20.f});
    ASSERT_EQ(zombies.size(), 1u);
    ZombiesBehaviour& z = *zombies[0];
    shootDown(z);
    const Vec3 lying = z.object().position();

    engine::Object& barrel = placeBarrel(lying + Vec3(3.f, 0.f, 0.f));
    step();
    barrel.getComponent<Barrel>()->bulletHit();
    seconds(1.0);
    EXPECT_GT(glm::distance(z.object().position(), lying), 1.f);
    EXPECT_GE(count("blast", "Zombie"), 1);

    // laid out again by its road piece: it stands, walks and can be shot in the head
    z.object().setActive(false);
    z.resetStuff();
    z.object().setPosition({muzzle().x, 0.f, muzzle().z + 20.f});
    z.object().setActive(true);
    z.startStuff();
    step();
    engine::RaycastHit hit;
    const Vec3 head = z.object().position() + Vec3(0.f, 1.72f, -0.36f);
    ASSERT_TRUE(engine::Physics::sphereCast(head - Vec3(0.f, 0.f, 10.f), 0.1f, {0.f, 0.f, 1.f}, hit, 20.f,
                                            gun().zombieHitPoint));
    EXPECT_EQ(hit.rigidBody(), z.object().getComponent<engine::RigidBody>());
    // its body stands again too
    EXPECT_TRUE(engine::Physics::raycast(head - Vec3(0.f, 0.6f, 10.f), {0.f, 0.f, 1.f}, 20.f,
                                         engine::Layers::bit(content::kZombieBodyLayer)));
}

}  // namespace
}  // namespace game::gun_scene_test
