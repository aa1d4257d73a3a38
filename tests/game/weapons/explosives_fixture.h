#pragma once
// A stretch of road with the scene's own barrels, fuel barrels, rocket, grenade and scorch marks in a pool,
// the countdown, the gun's ammunition, the pop-up messages, the points counter, a camera rig, and the
// game's own zombies; driven at the physics step's frame time on a fixed seed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/builders.h"
#include "content/zombie_model.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/widgets.h"
#include "game/anim/transform_animations.h"
#include "game/camera/rotate_camera.h"
#include "game/hud/flow_events.h"
#include "game/hud/ui_stuff.h"
#include "game/pool/pool.h"
#include "game/pool/pool_item.h"
#include "game/score/points_counter.h"
#include "game/score/timer.h"
#include "game/weapons/shootter.h"
#include "game/zombies/zombies_behaviour.h"

namespace game::explosives_test {

inline constexpr double kDt = 0.02;

class ExplosivesTest : public ::testing::Test {
protected:
    ExplosivesTest() {
        engine::random().setSeed(21);
        FlowEvents::messageShown = [this](const std::string& m) { messages.push_back(m); };
        logSink = engine::log::addSink(
            [this](engine::log::Level, std::string_view text) { logs.emplace_back(text); });

        auto& tweens = world.createObject("Tweens").addComponent<TransformAnimations>();
        engine::Object& asphalt = world.createObject("Asphalt");
        asphalt.setTag("Road");
        asphalt.addComponent<engine::BoxCollider>(engine::Vec3(200.f, 1.f, 400.f),
                                                  engine::Vec3(0.f, -0.5f, 0.f));

        refs.points = world.createObject("Points").addComponent<PointsCounter>();
        engine::Object& canvas = world.createObject("Canvas");
        engine::Object& message = world.createObject("Message", &canvas);
        message.setActive(false);
        auto& ui = canvas.addComponent<UiStuff>();
        ui.trans = tweens;
        ui.txtSample = message.addComponent<engine::TextLabel>();
        refs.ui = ui;
        auto& timer = world.createObject("Timer").addComponent<Timer>();
        timer.timer = world.createObject("FuelLabel", &canvas).addComponent<engine::TextLabel>();
        timer.finalMessage = world.createObject("LastSeconds", &canvas).addComponent<engine::TextLabel>();
        timer.fuelRanOut = [] {};  // no run to end here
        refs.timer = timer;
        refs.shooter = world.createObject("Gun").addComponent<Shootter>();

        engine::Object& rigObject = world.createObject("Rig");
        rig = &rigObject.addComponent<RotateCamera>();
        rig->fpCam = world.createObject("FpCam", &rigObject);
        rig->tpCam = world.createObject("TpCam", &rigObject);

        engine::Object& poolRoot = world.createObject("ObjectPool");
        poolRoot.setActive(false);
        engine::Object& samples = world.createObject("Samples", &poolRoot);
        content::addBarrelSamples(world, samples, 3, 2);
        pool = &poolRoot.addComponent<Pool>();
        pool->sampleItem = samples;
        poolRoot.setActive(true);
        refs.pool = *pool;
        content::buildExplosives(world, refs);

        // the zombies walk at a car far down the road
        engine::Object& car = world.createObject("Car");
        car.setTag("Player");
        car.addComponent<engine::RigidBody>().setKinematic(true);
        car.addComponent<engine::BoxCollider>(engine::Vec3(2.f, 1.5f, 4.f));
        car.setPosition({0.f, 0.f, -150.f});
        step();
    }
    ~ExplosivesTest() override {
        FlowEvents::messageShown = nullptr;
        engine::log::removeSink(logSink);
    }

    /// A copy of pooled kind `id` laid on the road at `at` as a road piece does it: active, then "_reset".
    engine::Object& place(const char* id, engine::Vec3 at) {
        poolItem* item = pool->getObjPool(id);
        EXPECT_NE(item, nullptr) << id;
        engine::Object& o = item->object();
        o.setParent(nullptr);
        o.setPosition(at);
        o.setActive(true);
        o.sendMessage("_reset");
        return o;
    }
    template <class T>
    T& placeBarrel(const char* id, engine::Vec3 at) {
        T& barrel = *place(id, at).template getComponent<T>();
        return barrel;
    }

    /// A zombie of the game's own, walking, with its feet at `at`.
    ZombiesBehaviour& zombie(engine::Vec3 at) {
        engine::Object& z = content::makeZombie(world, nullptr, rng);
        auto& behaviour = *z.getComponent<ZombiesBehaviour>();
        behaviour.resetStuff();
        z.setLocalPosition(at);
        z.setActive(true);
        behaviour.startStuff();
        return behaviour;
    }

    std::size_t freeCopies(const char* id) const {
        std::size_t n = 0;
        for (const auto& item : pool->poolList)
            if (item && item->id == id) ++n;
        return n;
    }
    /// Scorch marks out of the pool now.
    std::size_t marksOut() const { return marks - freeCopies("_burn"); }
    int kills() const { return refs.points->zombieCount(); }
    int count(const std::vector<std::string>& lines, const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }

    void step() { world.step(kDt); }
    void steps(int frames) {
        for (int i = 0; i < frames; ++i) step();
    }
    void seconds(double s) { steps(static_cast<int>(s / kDt + 0.5)); }

    engine::World world;
    engine::PhysicsWorld physics{world};
    engine::Random rng{3};
    content::SceneRefs refs;
    Pool* pool = nullptr;
    RotateCamera* rig = nullptr;
    std::vector<std::string> messages;
    std::vector<std::string> logs;
    int logSink = 0;
    /// "_burn" copies the scene keeps
    std::size_t marks = 0;

    void SetUp() override { marks = freeCopies("_burn"); }
};

}  // namespace game::explosives_test
