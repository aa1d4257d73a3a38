#pragma once
// A patch of road with one zombie or a few, built from the game's own zombie, the pool's blood splashes,
// the points counter, the pop-up messages and a car tagged "Player" that can be driven along +z, on a
// fixed frame time and seed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/zombie_model.h"
#include "engine/core/random.h"
#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/animation.h"
#include "engine/ui/widgets.h"
#include "game/anim/transform_animations.h"
#include "game/hud/flow_events.h"
#include "game/hud/ui_stuff.h"
#include "game/pool/pool.h"
#include "game/pool/pool_item.h"
#include "game/score/points_counter.h"
#include "game/zombies/missed_checker.h"
#include "game/zombies/shot_recevied.h"
#include "game/zombies/zombies_behaviour.h"

namespace game::test {

inline constexpr double kDt = 1.0 / 50.0;

class ZombieTest : public ::testing::Test {
protected:
    using Part = ShotRecevied::PartRepresents;

    ZombieTest() {
        engine::random().setSeed(11);
        FlowEvents::messageShown = [this](const std::string& m) { messages.push_back(m); };

        engine::Object& ground = world.createObject("Ground");
        ground.setTag("Road");
        ground.addComponent<engine::BoxCollider>(engine::Vec3(100.f, 1.f, 600.f),
                                                 engine::Vec3(0.f, -0.5f, 0.f));

        points = &world.createObject("Points").addComponent<PointsCounter>();
        engine::Object& canvas = world.createObject("Canvas");
        engine::Object& message = world.createObject("Message", &canvas);
        message.setActive(false);
        auto& ui = canvas.addComponent<UiStuff>();
        ui.trans = world.createObject("Tweens").addComponent<TransformAnimations>();
        ui.txtSample = message.addComponent<engine::TextLabel>();

        engine::Object& poolRoot = world.createObject("ObjectPool");
        poolRoot.setActive(false);
        engine::Object& samples = world.createObject("Samples", &poolRoot);
        for (const char* id : {"_blood1", "_blood2", "_blood3", "_blood4"}) {
            engine::Object& s = world.createObject(id, &samples);
            s.setActive(false);
            auto& item = s.addComponent<poolItem>();
            item.id = id;
            item.numberOfObjs = 2;
            s.addComponent<engine::AudioSource>().playOnEnable = true;
        }
        pool = &poolRoot.addComponent<Pool>();
        pool->sampleItem = samples;
        poolRoot.setActive(true);

        piece = &world.createObject("Piece");
        car = &world.createObject("Car");
        car->setTag("Player");
        carBody = &car->addComponent<engine::RigidBody>();
        carBody->setKinematic(true);
        car->addComponent<engine::BoxCollider>(engine::Vec3(2.2f, 1.6f, 4.9f), engine::Vec3(0.f, 0.9f, 0.f));
        car->setPosition({0.f, 0.f, -200.f});
        step();
    }
    ~ZombieTest() override { FlowEvents::messageShown = nullptr; }

    /// A zombie laid out and started as a road piece does it, at `at` on the piece.
    ZombiesBehaviour& spawn(engine::Vec3 at = engine::Vec3(0.f)) {
        engine::Object& z = content::makeZombie(world, piece, rng);
        auto& behaviour = *z.getComponent<ZombiesBehaviour>();
        behaviour.resetStuff();
        z.setLocalPosition(at);
        z.setActive(true);
        behaviour.startStuff();
        return behaviour;
    }

    void step() { world.step(kDt); }
    void steps(int frames) {
        for (int i = 0; i < frames; ++i) step();
    }
    void seconds(double s) { steps(static_cast<int>(s / kDt + 0.5)); }

    /// Drives the car along +z at `speed` units a second for `frames` frames, as the game's car moves: its
    /// position set once a frame, after the frame's physics steps (its kinematic body only reports
    /// contacts).
    void drive(float speed, int frames) {
        for (int i = 0; i < frames; ++i) {
            step();
            car->setPosition(car->position() + engine::Vec3(0.f, 0.f, speed * float(kDt)));
        }
    }

    static engine::Animation& anim(ZombiesBehaviour& z) {
        return *z.object().getComponent<engine::Animation>();
    }
    static engine::RigidBody& body(ZombiesBehaviour& z) {
        return *z.object().getComponent<engine::RigidBody>();
    }
    static ShotRecevied& zone(ZombiesBehaviour& z, const char* name) {
        return *z.object().findChild(name)->getComponent<ShotRecevied>();
    }
    static engine::Object& child(ZombiesBehaviour& z, const char* name) {
        return *z.object().findChild(name);
    }
    int kills() const { return points->zombieCount(); }
    /// Splashes now out of the pool.
    std::size_t bloodOut() const { return 8 - pool->poolList.size(); }

    engine::World world;
    engine::PhysicsWorld physics{world};
    engine::Random rng{3};
    PointsCounter* points = nullptr;
    Pool* pool = nullptr;
    engine::Object* piece = nullptr;
    engine::Object* car = nullptr;
    engine::RigidBody* carBody = nullptr;
    std::vector<std::string> messages;
};

}  // namespace game::test
