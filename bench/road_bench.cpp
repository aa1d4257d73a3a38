// The road's costs: laying out one piece, a frame of the road with every piece active, one look of the
// car's box for what it meets, and what ten minutes of driving make (the target is nothing).

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "content/builders.h"
#include "engine/core/random.h"
#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "game/world/path_maper.h"
#include "game/world/path_unit.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kSpeed = 30.f;  /// units per second, a fast run's top gear

struct Road {
    engine::World world;
    engine::PhysicsWorld physics{world};
    content::SceneRefs refs;
    engine::Object* car = nullptr;
    float z = 0.f;

    Road() {
        engine::random().setSeed(11);
        content::buildWorld(world, refs);
        car = &world.createObject("Car");
        car->setTag("Player");
        car->addComponent<engine::RigidBody>().setKinematic(true);
        car->addComponent<engine::BoxCollider>(engine::Vec3(2.2f, 1.6f, 4.9f), engine::Vec3(0.f, 0.9f, 0.f));
        refs.road->IntialSetup();
        world.step(kFrame);
    }
    void drive() {
        z += kSpeed * float(kFrame);
        car->setPosition({0.f, 0.f, z});
        world.step(kFrame);
    }
};

void BM_PathReset(benchmark::State& state) {
    Road road;
    game::PathUnit& piece = *road.refs.road->units[1];
    for (auto _ : state) piece.pathReset(false);
}
BENCHMARK(BM_PathReset)->Unit(benchmark::kMicrosecond);

void BM_RoadFrame(benchmark::State& state) {
    Road road;
    for (auto _ : state) road.drive();
}
BENCHMARK(BM_RoadFrame)->Unit(benchmark::kMicrosecond);

// One look of the car's box for what it meets, among the road's pieces, zombies, buildings and triggers: a
// move takes one for each half unit it covers (40 in a frame of a third of a second at top speed).
void BM_CarBoxOverlap(benchmark::State& state) {
    Road road;
    std::vector<engine::Collider*> met;
    met.reserve(64);
    std::size_t found = 0;
    float z = 0.f;
    for (auto _ : state) {
        z = z > 400.f ? 0.f : z + 0.5f;
        found += engine::Physics::overlapBox({0.f, 0.9f, z}, {1.1f, 0.8f, 2.45f}, engine::Quat(1, 0, 0, 0),
                                             met, engine::kAllLayers);
    }
    state.counters["met_per_look"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_CarBoxOverlap);

void BM_TenMinutesOfDriving(benchmark::State& state) {
    for (auto _ : state) {
        Road road;
        const std::size_t before = road.world.objectCount();
        for (int frame = 0; frame < 10 * 60 * 60; ++frame) road.drive();
        state.counters["objects_created"] = double(road.world.objectCount()) - double(before);
        state.counters["units_driven"] = road.z;
    }
}
BENCHMARK(BM_TenMinutesOfDriving)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
