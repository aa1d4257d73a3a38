// The physics layer on a scene shaped like the game's: six road pieces with their statics and the
// trigger gate of each, a kinematic car driven by code, 60 zombies (40 walking, their hit zones parts of
// their bodies, a miss trigger each, placed anew every few seconds as their road piece would be), barrels
// and blockers, and a fallen wall's bricks asleep on the shoulder: about 300 Bullet objects. Each benchmark
// runs once through the engine and once through Bullet directly (BulletBaseline) on the same scene, so the
// difference is what the layer costs.
//
// Heap allocations are counted by wrapping malloc, so Bullet's own are counted too.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/bullet_baseline.h"
#include "engine/core/math.h"
#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

// ---- allocation counting ---------------------------------------------------------------------------

extern "C" {
// glibc's own allocator entry points. The replacements below forward to these, since calling
// malloc from inside malloc would recurse without end.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
// Counts calls, not bytes or live blocks, and is never reset: a benchmark notes it before its loop
// and reports the difference. free is left alone, as the blocks still come from glibc's allocator.
std::size_t g_allocations = 0;
}

extern "C" {
// The default operator new gets its memory here too, so C++ containers are counted along with C
// code.
void* malloc(std::size_t n) {
    ++g_allocations;
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size) {
    ++g_allocations;
    return __libc_calloc(n, size);
}
// Counted as one allocation even when the block grows in place.
void* realloc(void* p, std::size_t n) {
    ++g_allocations;
    return __libc_realloc(p, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) {
    ++g_allocations;
    return __libc_memalign(alignment, n);
}
// Reports failure by its return value, as POSIX asks, rather than by a null pointer alone.
int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
    ++g_allocations;
    *out = __libc_memalign(alignment, n);
    return *out ? 0 : 12;  // ENOMEM
}
}

namespace {

using engine::Quat;
using engine::Vec3;
using Baseline = engine::BulletBaseline;
using Item = Baseline::Item;
using Part = Baseline::Part;

constexpr float kStep = 0.02f;        /// seconds
constexpr float kCarSpeed = 20.f;     /// metres per second
constexpr float kZombieSpeed = 1.f;   /// metres per second
constexpr float kRoadLength = 240.f;  /// metres, six pieces
constexpr int kWalkers = 40;
// Must not exceed kWalkers, since the driver uses 0 to kAnimated - 1 as indices into the walkers.
constexpr int kAnimated = 8;         // walkers near the car whose hit zones move every step
// At 0.02 s a step this is 4 s, in which a walker covers about 4 m.
constexpr int kRecycleFrames = 200;  // steps between re-placements of the walking zombies

// Layer numbers are bit positions in the query masks, so they have to stay below 32. The scene
// also uses the bare layers 0 and 2.
enum Layer { kRoad = 10, kPiece = 11, kZombie = 12, kHitPoint = 13, kProps = 14, kBricks = 15 };
constexpr uint32_t bit(int layer) {
    return 1u << layer;
}

// These three helpers fill Part in its declared field order, so a field added or moved there has
// to be matched here.
Part box(const Vec3& size, const Vec3& offset, int layer, bool trigger = false) {
    return {Baseline::Shape::Box, size, offset, trigger, layer};
}
Part sphere(float r, const Vec3& offset, int layer) {
    return {Baseline::Shape::Sphere, Vec3(r), offset, false, layer};
}
Part capsule(float r, float h, const Vec3& offset, int layer) {
    // Only x (radius) and y (height) count for a capsule; z repeats the radius.
    return {Baseline::Shape::Capsule, Vec3(r, h, r), offset, false, layer};
}

// Items are referred to by index, and EngineScene and the baseline are both built from this one
// list in order, so an index means the same thing on both sides.
struct Scene {
    std::vector<Item> items;
    std::size_t car = 0;
    std::vector<std::size_t> walkers;
};

// Builds the scene in a fixed order with no randomness, so every benchmark gets the same one: 96
// statics, the car, 60 zombies, 38 barrels, 6 blockers and 44 bricks, 245 items in all.
Scene gameScene() {
    Scene s;
    // The reference returned points into the vector and is good only until the next add, which may
    // reallocate it. Callers finish setting up an item before adding another.
    const auto add = [&](Baseline::Kind kind, const Vec3& at, std::vector<Part> parts) -> Item& {
        Item& item = s.items.emplace_back();
        item.kind = kind;
        item.position = at;
        item.parts = std::move(parts);
        return item;
    };
    const auto still = Baseline::Kind::Static;
    for (int piece = 0; piece < 6; ++piece) {
        // Centre of a 40 m piece: piece 0 sits at 20 and covers 0 to 40, piece 5 at 220 and covers
        // 200 to 240, which is where kRoadLength ends.
        const float z = piece * 40.f + 20.f;
        add(still, {0, -0.5f, z}, {box({16, 1, 40}, {}, kRoad)});
        // At the near end of the piece: for piece 0 the centre is 0.5 and the gate spans z 0 to 1.
        add(still, {0, 3, z - 19.5f},
            {box({16, 6, 1}, {}, kPiece, /*trigger=*/true)});  // the gate the car enters by
        // Seven statics on each side, so with the road and the gate a piece has 16 items.
        for (float side : {-1.f, 1.f}) {
            add(still, {side * 8.25f, 0.5f, z}, {box({0.5f, 1, 40}, {}, kRoad)});
            for (int k = 0; k < 3; ++k)
                add(still, {side * 14, 6, z - 15 + k * 13.f}, {box({8, 12, 10}, {}, 0)});
            add(still, {side * 9, 3, z}, {capsule(0.15f, 6, {}, 0)});
            for (int k = 0; k < 2; ++k)
                add(still, {side * 10.5f, 0.4f, z - 10 + k * 20.f}, {box({1, 0.8f, 2}, {}, 0)});
        }
    }
    // Taken before the add, so it is the index the car is about to get.
    s.car = s.items.size();
    // The trigger is a slightly larger box around the solid one: 0.1 m more at the sides, top and
    // bottom, 0.2 m at the front and back.
    add(Baseline::Kind::Kinematic, {0, 0.75f, 5},
        {box({2, 1.5f, 4}, {}, 0), box({2.2f, 1.7f, 4.4f}, {}, 0, /*trigger=*/true)});
    for (int i = 0; i < 60; ++i) {
        const bool walking = i < kWalkers;
        // The order of the parts matters. Part 0 is the body capsule, and part 1, the upper
        // sphere, is the one the driver moves: as part 1 in the baseline and as child 0 in the
        // engine scene.
        Item& z = add(walking ? Baseline::Kind::Dynamic : Baseline::Kind::Kinematic,
                      {-6 + float(i % 7) * 2, 0.9f, 30 + float(i) * 3.5f},
                      {capsule(0.4f, 1.8f, {}, kZombie), sphere(0.15f, {0, 0.75f, 0}, kHitPoint),
                       box({0.5f, 0.6f, 0.3f}, {0, 0.3f, 0}, kHitPoint),
                       box({0.4f, 0.7f, 0.3f}, {0, -0.5f, 0}, kHitPoint),
                       box({6, 1.5f, 0.5f}, {0, 0.2f, -1}, 2, /*trigger=*/true)});  // the miss trigger
        z.mass = 70;
        // Keeps the walkers upright; the baseline's driver relies on it when it places them with
        // an identity rotation.
        z.freezeRotation = true;
        if (walking) s.walkers.push_back(s.items.size() - 1);
    }
    for (int i = 0; i < 38; ++i)
        add(Baseline::Kind::Kinematic, {-5 + float(i % 6) * 2, 0.6f, 50 + float(i) * 5},
            {capsule(0.4f, 1.2f, {}, kProps)});
    for (int i = 0; i < 6; ++i)
        add(Baseline::Kind::Kinematic, {0, 0.75f, 70 + float(i) * 30}, {box({4, 1.5f, 0.5f}, {}, kProps)});
    // Rows of four, 1.6 m apart for bricks 1.5 m wide and 0.7 m apart for a depth of 0.6, so
    // neighbours don't touch. Their centres at 0.3 put them exactly on the road's surface at 0.
    // The nearest edge is at x = 1.75 while the car's trigger ends at 1.1, so the passing car
    // doesn't reach them.
    for (int i = 0; i < 44; ++i) {  // a fallen wall's bricks on the shoulder, asleep
        Item& brick =
            add(Baseline::Kind::Dynamic, {2.5f + float(i % 4) * 1.6f, 0.3f, 10 + float(i / 4) * 0.7f},
                {box({1.5f, 0.6f, 0.6f}, {}, kBricks)});
        brick.asleep = true;
    }
    return s;
}

/// The same scene as engine objects.
struct EngineScene {
    // Declared before physics, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the world outlives the physics.
    engine::World world;
    engine::PhysicsWorld physics{world};
    // Both lists run parallel to scene.items. A static item has a null entry in bodies, which
    // keeps the indices aligned.
    std::vector<engine::Object*> objects;
    std::vector<engine::RigidBody*> bodies;

    explicit EngineScene(const Scene& scene) {
        for (const Item& item : scene.items) {
            engine::Object& o = world.createObject("Item");
            o.setPosition(item.position);
            o.setRotation(item.rotation);
            for (std::size_t p = 0; p < item.parts.size(); ++p) {
                const Part& part = item.parts[p];
                // Part 0 goes on the item's own object and each later part on a child, so part n
                // is child n - 1. Part 0's offset is not applied, which works because gameScene
                // leaves it at zero.
                engine::Object& holder = p == 0 ? o : world.createObject("Part", &o);
                if (p > 0) holder.setLocalPosition(part.offset);
                holder.setLayer(part.layer);
                engine::Collider* c = nullptr;
                switch (part.shape) {
                    case Baseline::Shape::Box:
                        c = &holder.addComponent<engine::BoxCollider>(part.size);
                        break;
                    case Baseline::Shape::Sphere:
                        c = &holder.addComponent<engine::SphereCollider>(part.size.x);
                        break;
                    case Baseline::Shape::Capsule:
                        c = &holder.addComponent<engine::CapsuleCollider>(part.size.x, part.size.y);
                        break;
                }
                c->setTrigger(part.trigger);
            }
            engine::RigidBody* body = nullptr;
            // One body on the root for all the parts of an item; statics have colliders only.
            if (item.kind != Baseline::Kind::Static) {
                body = &o.addComponent<engine::RigidBody>();
                body->setKinematic(item.kind == Baseline::Kind::Kinematic);
                body->setMass(item.mass);
                if (item.freezeRotation) body->setConstraints(engine::RigidBodyConstraints::FreezeRotation);
            }
            objects.push_back(&o);
            bodies.push_back(body);
        }
        physics.syncTransforms();
        // Done in a second pass, once the whole scene is built and its transforms are synced. Only
        // a dynamic or kinematic item may be marked asleep, as a static one has no body to call.
        for (std::size_t i = 0; i < scene.items.size(); ++i)
            if (scene.items[i].asleep) bodies[i]->sleep();
    }
};

/// What the game does to the scene between steps: the car is placed, zombies walk, some hit zones move.
struct Driver {
    // Held by reference, so the scene has to outlive the driver.
    const Scene& scene;
    int frame = 0;
    float carZ = 5;

    // Height and x are those the car was given in gameScene; only z changes.
    Vec3 carPosition() const { return {0, 0.75f, carZ}; }
    // Swings the sphere 0.05 m either way around its resting height of 0.75, one swing taking
    // about 21 steps. Adding k shifts the phase, so the zones don't move in unison.
    Vec3 zoneOffset(int k) const { return {0, 0.75f + 0.05f * std::sin(frame * 0.3f + k), 0}; }

    // The moves are decided here and carried out by the callbacks, so the engine and the baseline
    // get the same moves in the same order and differ only in how they apply them.
    template <class Place, class Walk, class Zone, class Replace>
    void advance(Place&& placeCar, Walk&& walk, Zone&& moveZone, Replace&& replace) {
        ++frame;
        carZ += kCarSpeed * kStep;
        // The car gains 0.4 m a step, so it runs from 5 to the end of the road in 588 steps and
        // then jumps back to the start.
        if (carZ > kRoadLength) carZ = 5;
        placeCar(carPosition());
        // as road pieces are recycled, their zombies are placed anew
        const bool recycle = frame % kRecycleFrames == 0;
        // On frame 200, 400 and so on every walker returns to its starting position instead of
        // taking a step, which keeps the crowd from drifting away over a long run.
        for (std::size_t i = 0; i < scene.walkers.size(); ++i) {
            if (recycle)
                replace(i, scene.items[scene.walkers[i]].position);
            else
                walk(i, Vec3(0, 0, -kZombieSpeed * kStep));
        }
        for (int k = 0; k < kAnimated; ++k) moveZone(k, zoneOffset(k));
    }
};

void drive(Driver& d, EngineScene& e) {
    // The car is moved through its object's transform, as game code would do it, so the cost of
    // carrying that over to the physics is part of the measurement.
    d.advance([&](const Vec3& p) { e.objects[d.scene.car]->setPosition(p); },
              [&](std::size_t i, const Vec3& delta) {
                  // Walkers go through the rigid body instead, each step starting from where the
                  // body is now, so any push from the simulation is kept.
                  engine::RigidBody& rb = *e.bodies[d.scene.walkers[i]];
                  rb.movePosition(rb.position() + delta);
              },
              [&](int k, const Vec3& offset) {
                  // Child 0 is the holder made for part 1.
                  e.objects[d.scene.walkers[std::size_t(k)]]->child(0)->setLocalPosition(offset);
              },
              [&](std::size_t i, const Vec3& at) { e.objects[d.scene.walkers[i]]->setPosition(at); });
}

void drive(Driver& d, Baseline& b) {
    // Quat takes w first, so (1, 0, 0, 0) is no rotation, which is also how the car starts.
    d.advance([&](const Vec3& p) { b.place(d.scene.car, p, Quat(1, 0, 0, 0)); },
              [&](std::size_t i, const Vec3& delta) {
                  const std::size_t item = d.scene.walkers[i];
                  // Walking and re-placement both use place here; the baseline has no separate
                  // call for a small move.
                  b.place(item, b.position(item) + delta, Quat(1, 0, 0, 0));
              },
              [&](int k, const Vec3& offset) { b.movePart(d.scene.walkers[std::size_t(k)], 1, offset); },
              [&](std::size_t i, const Vec3& at) { b.place(d.scene.walkers[i], at, Quat(1, 0, 0, 0)); });
}

// ---- queries -----------------------------------------------------------------------------------------

struct Shot {
    Vec3 origin, direction;
};

/// Shots from the car's gun towards zombies and along the road, the same every run.
std::vector<Shot> shots(const Scene& s) {
    std::vector<Shot> out;
    // The trigger's top is at 0.75 + 0.85 = 1.6 and the shots fall too gently to dip below that
    // before they pass the car's front.
    const Vec3 gun(0, 1.9f, 5);  // above the car and its trigger
    for (int i = 0; i < 100; ++i) {
        // Aims at starting positions, not current ones, so the list can be made once. The targets
        // are 1.4 m up, with x shifted by -0.2 to 0.2: shot 7 goes for walker 7 with a shift of 2
        // * 0.1 - 0.2 = 0.
        const Vec3 target = s.items[s.walkers[std::size_t(i) % s.walkers.size()]].position +
                            Vec3(float(i % 5) * 0.1f - 0.2f, 0.5f, 0);
        out.push_back({gun, glm::normalize(target - gun)});
    }
    return out;
}

// Leaves out the zombies, their hit zones and everything on layer 0.
constexpr uint32_t kRoadObjects = bit(kRoad) | bit(kProps) | bit(kBricks);

// The benchmarks cast their argument 0 to 4 to this type, so the order must agree with the
// registrations at the end.
enum class Query { Ray, ZoneSweep, RoadSweep, RayAll, Overlap };

// Holds the radii, distances and masks of each kind of query in one place, so both sides are asked
// exactly the same. The callbacks return the number of things found, a single-hit query giving 0
// or 1.
template <class RayF, class SphereF, class AllF, class OverlapF>
std::size_t runQuery(Query q, const Shot& shot, RayF&& ray, SphereF&& sphereCast, AllF&& all,
                     OverlapF&& overlap) {
    switch (q) {
        case Query::Ray:
            return ray(shot, 200.f, engine::kDefaultQueryMask);
        case Query::ZoneSweep:
            return sphereCast(shot, 0.3f, 200.f, bit(kHitPoint));
        case Query::RoadSweep:
            return sphereCast(shot, 0.2f, 200.f, kRoadObjects);
        case Query::RayAll:
            return all(shot, 30.f, engine::kDefaultQueryMask);
        case Query::Overlap:
            // The centre lies 20 m along the shot, so a sphere of 25 m takes in the gun's own
            // surroundings as well.
            return overlap(shot.origin + shot.direction * 20.f, 25.f, engine::kAllLayers);
    }
    // Reached only by a value outside the enum.
    return 0;
}

std::size_t engineQuery(Query q, const Shot& shot) {
    // Static so that the capacity grown by one query serves the next, and buffer growth fades from
    // the allocation count. It also lets the lambdas use the vectors without capturing them.
    static std::vector<engine::RaycastHit> hits;
    static std::vector<engine::Collider*> found;
    return runQuery(
        q, shot,
        [](const Shot& s, float d, uint32_t m) {
            engine::RaycastHit hit;
            return std::size_t(engine::Physics::raycast(s.origin, s.direction, hit, d, m));
        },
        [](const Shot& s, float r, float d, uint32_t m) {
            engine::RaycastHit hit;
            return std::size_t(engine::Physics::sphereCast(s.origin, r, s.direction, hit, d, m));
        },
        [](const Shot& s, float d, uint32_t m) {
            return engine::Physics::raycastAll(s.origin, s.direction, hits, d, m);
        },
        [](const Vec3& c, float r, uint32_t m) { return engine::Physics::overlapSphere(c, r, found, m); });
}

// Results come back as counts only, so no hit lists are kept on this side.
std::size_t baselineQuery(Baseline& b, Query q, const Shot& shot) {
    return runQuery(
        q, shot,
        [&](const Shot& s, float d, uint32_t m) {
            return std::size_t(b.raycast(s.origin, s.direction, d, m));
        },
        [&](const Shot& s, float r, float d, uint32_t m) {
            return std::size_t(b.sphereCast(s.origin, r, s.direction, d, m));
        },
        [&](const Shot& s, float d, uint32_t m) { return b.raycastAll(s.origin, s.direction, d, m); },
        [&](const Vec3& c, float r, uint32_t m) { return b.overlapSphere(c, r, m); });
}

// ---- benchmarks --------------------------------------------------------------------------------------

constexpr int kWarmUp = 100;  // steps before timing: contacts found, bricks settled asleep

// An average: one allocation in every second iteration shows as 0.5. Call it after the timing
// loop, when the iteration count is final.
void reportAllocations(benchmark::State& state, std::size_t allocations) {
    state.counters["allocs/iter"] = benchmark::Counter(double(allocations) / double(state.iterations()));
}

void BM_StepEngine(benchmark::State& state) {
    const Scene scene = gameScene();
    EngineScene e(scene);
    Driver d{scene};
    // Run before the allocation count is noted, so that neither building the scene nor the first
    // growth of buffers shows in the result.
    for (int i = 0; i < kWarmUp; ++i) {
        drive(d, e);
        e.physics.step(kStep);
    }
    const std::size_t before = g_allocations;
    for (auto _ : state) {
        // The moves are timed together with the step, because applying them is part of what the
        // layer costs.
        drive(d, e);
        e.physics.step(kStep);
    }
    reportAllocations(state, g_allocations - before);
    state.counters["objects"] = double(e.physics.colliderCount());
    state.counters["contacts"] = double(e.physics.contactCount());
}

// Mirrors BM_StepEngine step for step; a change to the warm-up or the loop of one belongs in the
// other too, or the two times can't be compared.
void BM_StepBullet(benchmark::State& state) {
    const Scene scene = gameScene();
    Baseline b(scene.items);
    Driver d{scene};
    for (int i = 0; i < kWarmUp; ++i) {
        drive(d, b);
        b.step(kStep);
    }
    const std::size_t before = g_allocations;
    for (auto _ : state) {
        drive(d, b);
        b.step(kStep);
    }
    reportAllocations(state, g_allocations - before);
    state.counters["objects"] = double(b.objectCount());
    state.counters["awake"] = double(b.awakeBodies());
    state.counters["contacts"] = double(b.contacts());
}

void BM_QueryEngine(benchmark::State& state) {
    const Scene scene = gameScene();
    EngineScene e(scene);
    // One step before the queries and none after: the scene stands still while it is queried, so
    // the results depend on the shot alone.
    e.physics.step(kStep);
    const std::vector<Shot> list = shots(scene);
    const Query q = Query(state.range(0));
    std::size_t i = 0, found = 0;
    const std::size_t before = g_allocations;
    // Goes round the 100 shots in turn. For the single-hit kinds found/iter is the share of shots
    // that hit; for the others it is the average number of results.
    for (auto _ : state) found += engineQuery(q, list[i++ % list.size()]);
    reportAllocations(state, g_allocations - before);
    state.counters["found/iter"] = double(found) / double(state.iterations());
}

void BM_QueryBullet(benchmark::State& state) {
    const Scene scene = gameScene();
    Baseline b(scene.items);
    // The same single step as on the engine side, so both are queried in the same state.
    b.step(kStep);
    const std::vector<Shot> list = shots(scene);
    const Query q = Query(state.range(0));
    std::size_t i = 0, found = 0;
    const std::size_t before = g_allocations;
    for (auto _ : state) found += baselineQuery(b, q, list[i++ % list.size()]);
    reportAllocations(state, g_allocations - before);
    state.counters["found/iter"] = double(found) / double(state.iterations());
}

/// One frame of play: the game's moves, one step, 100 queries (40 zombie sweeps and 40 road sweeps,
/// 10 rays, 5 all-hit rays, 5 overlaps).
void BM_FrameEngine(benchmark::State& state) {
    const Scene scene = gameScene();
    EngineScene e(scene);
    Driver d{scene};
    // Made once from the starting positions, so the shots stay the same while the zombies walk.
    const std::vector<Shot> list = shots(scene);
    for (auto _ : state) {
        drive(d, e);
        e.physics.step(kStep);
        std::size_t found = 0;
        // Both kinds of sweep use shots 0 to 39; the rays take 80 to 89, the all-hit rays 90 to 94
        // and the overlaps 95 to 99. All of these need the list to hold 100 shots.
        for (int k = 0; k < 40; ++k) found += engineQuery(Query::ZoneSweep, list[std::size_t(k)]);
        for (int k = 0; k < 40; ++k) found += engineQuery(Query::RoadSweep, list[std::size_t(k)]);
        for (int k = 0; k < 10; ++k) found += engineQuery(Query::Ray, list[std::size_t(80 + k)]);
        for (int k = 0; k < 5; ++k) found += engineQuery(Query::RayAll, list[std::size_t(90 + k)]);
        for (int k = 0; k < 5; ++k) found += engineQuery(Query::Overlap, list[std::size_t(95 + k)]);
        // Keeps the compiler from dropping queries whose results nothing else reads.
        benchmark::DoNotOptimize(found);
    }
}

/// Engine and Bullet stepped alternately in one loop, so that both see the same machine state.
void BM_StepOverhead(benchmark::State& state) {
    const Scene scene = gameScene();
    EngineScene e(scene);
    Baseline b(scene.items);
    // One driver each: both start at frame 0 and advance once per iteration, so the two scenes get
    // the same moves at the same time.
    Driver de{scene}, db{scene};
    for (int i = 0; i < kWarmUp; ++i) {
        drive(de, e);
        e.physics.step(kStep);
        drive(db, b);
        b.step(kStep);
    }
    using Clock = std::chrono::steady_clock;
    // Summed by hand because the benchmark's own timer covers both halves together; the time it
    // reports is the pair, not either side.
    Clock::duration engineTime{}, bulletTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        drive(de, e);
        e.physics.step(kStep);
        // Ends the engine's share and begins Bullet's, so no time falls between the two.
        const auto t1 = Clock::now();
        drive(db, b);
        b.step(kStep);
        engineTime += t1 - t0;
        bulletTime += Clock::now() - t1;
    }
    const double n = double(state.iterations());
    const double engineUs = std::chrono::duration<double, std::micro>(engineTime).count() / n;
    const double bulletUs = std::chrono::duration<double, std::micro>(bulletTime).count() / n;
    state.counters["engine_us"] = engineUs;
    state.counters["bullet_us"] = bulletUs;
    // 120 us against 100 us gives 100 * (1.2 - 1) = 20. A negative figure means the engine's half
    // was the faster one.
    state.counters["overhead_%"] = 100 * (engineUs / bulletUs - 1);
}

}  // namespace

BENCHMARK(BM_StepEngine);
BENCHMARK(BM_StepBullet);
// query kinds: 0 ray, 1 zone sweep, 2 road sweep, 3 all-hits ray, 4 overlap
BENCHMARK(BM_QueryEngine)->DenseRange(0, 4)->ArgName("kind");
BENCHMARK(BM_QueryBullet)->DenseRange(0, 4)->ArgName("kind");
BENCHMARK(BM_FrameEngine);
// A longer minimum time than the default, so that the averages behind the ratio rest on more
// iterations.
BENCHMARK(BM_StepOverhead)->MinTime(2.0);

BENCHMARK_MAIN();
