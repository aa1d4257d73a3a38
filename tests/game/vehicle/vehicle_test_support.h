#pragma once
// A world with the built-in car, its cameras and the tweens, driven frame by frame at a fixed frame time
// with scripted keys and tilt.

#include <gtest/gtest.h>

#include <functional>

#include "content/builders.h"
#include "content/process_state.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/object/world.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/settings_store.h"
#include "game/camera/rotate_camera.h"
#include "game/flow/manager.h"
#include "game/vehicle/cam360.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/speed_changer.h"

namespace vehicle_test {

inline constexpr double kDt = 1.0 / 60.0;

class VehicleWorld : public ::testing::Test {
protected:
    VehicleWorld() {
        content::resetProcessState(7, {1280, 720});
        engine::settings().deleteAll();
    }

    /// Builds the scene; a test may store settings or pick the platform first. With the run flow (its
    /// manager, screens and countdown, as the game builds them) the run begins and ends as in the game.
    void build(bool withFlow = false) {
        content::buildCore(world, refs);
        if (withFlow) content::buildFlow(world, refs);
        content::buildVehicle(world, refs);
        car = refs.car.get();
        speed = refs.speed.get();
        rig = car->cameraSettings.get();
        step();  // first frames: the rig picks its camera, the car takes its starting spot
    }

    /// Builds the scene and begins a run as the manager does.
    void buildAndStartRun() {
        build();
        car->intialSetup();
    }

    /// One frame; `feed` sets this frame's keys and tilt.
    void step(const std::function<void(engine::Input&)>& feed = {}) {
        engine::input().beginFrame();
        if (feed) feed(engine::input());
        world.step(frameTime);
    }
    void steps(int frames) {
        for (int i = 0; i < frames; ++i) step();
    }
    void press(engine::Key k) {
        step([k](engine::Input& in) { in.setKey(k, true); });
    }
    void release(engine::Key k) {
        step([k](engine::Input& in) { in.setKey(k, false); });
    }

    /// Yaw in -180..180.
    float yaw() const {
        const float y = car->object().eulerAngles().y;
        return y > 180.f ? y - 360.f : y;
    }

    /// seconds of each step: kDt unless a test of frame rates sets another
    double frameTime = kDt;
    engine::World world;
    engine::PhysicsWorld physics{world};
    content::SceneRefs refs;
    game::CarController* car = nullptr;
    game::SpeedChanger* speed = nullptr;
    game::RotateCamera* rig = nullptr;
};

}  // namespace vehicle_test
