#pragma once
// A world with the built-in car, its cameras, the tweens and the gun, over a bare pool (no road, so
// nothing stands in the line of fire but what a test puts there), driven frame by frame at a fixed frame
// time. The car stands still unless a test drives it.

#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "content/builders.h"
#include "content/process_state.h"
#include "content/zombie_model.h"
#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/object/layers.h"
#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/settings_store.h"
#include "engine/render/screen.h"
#include "game/camera/rotate_camera.h"
#include "game/pool/pool.h"
#include "game/pool/pool_item.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/speed_changer.h"
#include "game/weapons/effect_gun.h"
#include "game/weapons/gun_loader.h"
#include "game/weapons/gun_rotater.h"
#include "game/weapons/shootter.h"
#include "game/zombies/zombies_behaviour.h"

namespace weapons_test {

inline constexpr double kDt = 1.0 / 60.0;

/// Counts the "bulletHit" messages an object gets.
class MessageLog : public engine::ComponentOf<MessageLog> {
public:
    int bulletHits = 0;
    /// the argument of the last one
    engine::MessageArg last;
    bool onMessage(std::string_view name, const engine::MessageArg& arg) override {
        if (name != "bulletHit") return false;
        ++bulletHits;
        last = arg;
        return true;
    }
};

class GunWorld : public ::testing::Test {
protected:
    GunWorld() {
        content::resetProcessState(7, {1280, 720});
        engine::settings().deleteAll();
    }

    /// Builds the scene; `beforeGun` may add pool samples first (the gun loads on its first frame).
    void build(const std::function<void()>& beforeGun = {}) {
        content::buildCore(world, refs);
        content::buildVehicle(world, refs);
        engine::Object& poolRoot = world.createObject("ObjectPool");
        poolRoot.setActive(false);
        engine::Object& samples = world.createObject("Samples", &poolRoot);
        auto& pool = poolRoot.addComponent<game::Pool>();
        pool.sampleItem = samples;
        poolRoot.setActive(true);
        refs.pool = pool;
        rocketSample();
        // the run's music, which the gun slows down with time
        engine::Object& music = world.createObject("MusicGame", &world.createObject("FlowAudio"));
        music.addComponent<engine::AudioSource>();
        if (beforeGun) beforeGun();
        content::buildWeapons(world, refs);
        car = refs.car.get();
        car->setEnabled(false);
        gun = refs.shooter.get();
        loader = gun->loader.get();
        effect = gun->effect.get();
        aim = gun->object().parent()->getComponent<game::GunRotater>();
        step();
    }

    /// "_bjk": a plain body, what the gun needs of a rocket.
    void rocketSample() {
        engine::Object& o = world.createObject("Rocket");
        o.setActive(false);
        o.setLayer(engine::kIgnoreRaycastLayer);
        auto& item = o.addComponent<game::poolItem>();
        item.id = "_bjk";
        item.numberOfObjs = 2;
        o.addComponent<engine::RigidBody>().setUseGravity(false);
        o.addComponent<engine::SphereCollider>(0.1f);
        content::addPoolSample(refs, o);
    }

    void step(const std::function<void(engine::Input&)>& feed = {}) {
        engine::input().beginFrame();
        if (feed) feed(engine::input());
        world.step(frameTime);
    }
    void steps(int frames) {
        for (int i = 0; i < frames; ++i) step();
    }
    /// Frames of real time, at kDt.
    static int framesFor(double seconds) { return static_cast<int>(seconds / kDt + 0.5); }
    /// seconds of each step: kDt unless a test of frame rates sets another
    double frameTime = kDt;

    /// A static box; it is in the casts' world after the next physics step.
    engine::Object& box(const char* name, const char* tag, int layer, engine::Vec3 position,
                        engine::Vec3 size) {
        engine::Object& o = world.createObject(name);
        o.setTag(tag);
        o.setLayer(layer);
        o.setPosition(position);
        o.addComponent<engine::BoxCollider>(size);
        return o;
    }

    /// A walking zombie whose head is at the muzzle's height, `distance` ahead of it on the gun's line.
    game::ZombiesBehaviour& zombieAhead(float distance) {
        const engine::Vec3 muzzle = gun->object().position();
        // the head sits 1.72 up and, facing the car, 0.36 towards it
        const engine::Vec3 feet(muzzle.x, muzzle.y - 1.72f, muzzle.z + distance + 0.36f);
        box("Platform", "Untagged", engine::kIgnoreRaycastLayer, feet - engine::Vec3(0.f, 0.5f, 0.f),
            engine::Vec3(3.f, 1.f, 3.f));
        engine::Random looks(3);
        engine::Object& z = content::makeZombie(world, nullptr, looks);
        z.setPosition(feet);
        z.setActive(true);
        auto& behaviour = *z.getComponent<game::ZombiesBehaviour>();
        behaviour.startStuff();
        return behaviour;
    }

    /// Copies of `id` waiting in the pool.
    int freeCopies(std::string_view id) const {
        int n = 0;
        for (const auto& item : refs.pool->poolList) n += item && item->id == id ? 1 : 0;
        return n;
    }

    /// The gun's one-shot voices playing this clip.
    int voicesOf(const std::shared_ptr<const engine::AudioClip>& clip) const {
        int n = 0;
        for (const auto& v : gun->audios->voices()) n += v.clip == clip ? 1 : 0;
        return n;
    }

    engine::World world;
    engine::PhysicsWorld physics{world};
    content::SceneRefs refs;
    game::CarController* car = nullptr;
    game::Shootter* gun = nullptr;
    game::GunLoader* loader = nullptr;
    game::EffectGun* effect = nullptr;
    game::GunRotater* aim = nullptr;
};

}  // namespace weapons_test
