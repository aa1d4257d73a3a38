// The engine core's hot paths: starting and resuming timed routines, a full frame of a busy scene, and
// copying a subtree. Heap allocations are counted by a replaced global operator new and reported as
// counters; in steady play they should read 0.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/object/world.h"
#include "tests/engine/core/counting_new.h"

namespace {

using engine::Routine;

class Owner : public engine::ComponentOf<Owner> {};

Routine noWait(int* done) {
    ++*done;
    co_return;
}

Routine oneFrame(int* done) {
    co_await engine::nextFrame();
    ++*done;
}

Routine everyFrame(int* ticks) {
    for (;;) {
        co_await engine::nextFrame();
        ++*ticks;
    }
}

void setAllocationCounter(benchmark::State& state, const char* name, std::size_t allocations, double per) {
    state.counters[name] = benchmark::Counter(static_cast<double>(allocations) / per);
}

// Start to finish of a routine that ends without waiting: the whole cost of a fire-and-forget routine.
void BM_RoutineStartToFinish(benchmark::State& state) {
    engine::World world;
    Owner& owner = world.createObject("Owner").addComponent<Owner>();
    int done = 0;
    for (int i = 0; i < 1000; ++i) owner.startRoutine(noWait(&done));
    engine::test::takeAllocations();
    for (auto _ : state) {
        owner.startRoutine("go", noWait(&done));
    }
    setAllocationCounter(state, "allocs/routine", engine::test::takeAllocations(),
                         static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_RoutineStartToFinish);

// Start, one frame's wait and the resume that ends it, through the scheduler alone.
void BM_RoutineStartWaitFinish(benchmark::State& state) {
    engine::RoutineOwner owner;
    engine::Scheduler scheduler;
    engine::SchedulerClock clock;
    int done = 0;
    engine::test::takeAllocations();
    for (auto _ : state) {
        scheduler.start(oneFrame(&done), owner, "go", clock);
        ++clock.frame;
        scheduler.resumeDue(clock);
    }
    setAllocationCounter(state, "allocs/routine", engine::test::takeAllocations(),
                         static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_RoutineStartWaitFinish);

// One resume of a waiting routine: a frame's pass over many routines that are all due.
void BM_RoutineResume(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::vector<engine::RoutineOwner> owners(static_cast<std::size_t>(count));
    engine::Scheduler scheduler;
    engine::SchedulerClock clock;
    int ticks = 0;
    for (auto& o : owners) scheduler.start(everyFrame(&ticks), o, "tick", clock);
    engine::test::takeAllocations();
    for (auto _ : state) {
        ++clock.frame;
        clock.scaledTime += 1.0 / 60;
        clock.realTime += 1.0 / 60;
        scheduler.resumeDue(clock);
    }
    setAllocationCounter(state, "allocs/frame", engine::test::takeAllocations(),
                         static_cast<double>(state.iterations()));
    state.counters["per resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    for (auto& o : owners) scheduler.stopAll(o);
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_RoutineResume)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

class Mover : public engine::ComponentOf<Mover> {
public:
    void update() override { distance += speed * time().deltaTime(); }
    Routine patrol(float seconds) {
        for (;;) {
            co_await engine::wait(seconds);
            speed = -speed;
        }
    }
    float speed = 3, distance = 0;
};

// A frame of a busy scene: 10,000 components with a per-frame step, 1,000 of them with a waiting routine.
void BM_Frame10kComponents1kRoutines(benchmark::State& state) {
    engine::World world;
    std::vector<Mover*> movers;
    for (int i = 0; i < 10000; ++i) {
        Mover& m = world.createObject("Mover").addComponent<Mover>();
        if (i % 10 == 0) m.startRoutine("patrol", m.patrol(0.5f + 0.01f * static_cast<float>(i % 97)));
        movers.push_back(&m);
    }
    for (int f = 0; f < 120; ++f) world.step(1.0 / 60);  // every start done, pools warm
    engine::test::takeAllocations();
    for (auto _ : state) world.step(1.0 / 60);
    setAllocationCounter(state, "allocs/frame", engine::test::takeAllocations(),
                         static_cast<double>(state.iterations()));
    benchmark::DoNotOptimize(movers[0]->distance);
}
BENCHMARK(BM_Frame10kComponents1kRoutines)->Unit(benchmark::kMicrosecond);

class Stats : public engine::ComponentOf<Stats> {
public:
    int hitPoints = 100;
    float speed = 2;
    engine::ObjectRef target;
};

class Links : public engine::ComponentOf<Links> {
public:
    engine::ObjectRef parent, outside;
    engine::Ref<Stats> stats;
};

// Copying a 20-object subtree with 40 components (a zombie-sized prefab), references included.
void BM_CopySubtree20Objects40Components(benchmark::State& state) {
    engine::World world;
    engine::Object& player = world.createObject("Player");
    engine::Object& root = world.createObject("Zombie");
    std::vector<engine::Object*> parts{&root};
    for (int i = 1; i < 20; ++i) parts.push_back(&world.createObject("Part", parts[(i - 1) / 3]));
    for (engine::Object* o : parts) {
        Stats& s = o->addComponent<Stats>();
        s.target = root;
        Links& l = o->addComponent<Links>();
        l.parent = o->parent();
        l.outside = player;
        l.stats = &s;
    }
    auto removeCopy = [&](engine::Object& copy) {
        world.destroy(copy);
        world.step(1.0 / 60);  // the world sweeps what was destroyed at the end of a frame
    };
    for (int i = 0; i < 100; ++i) removeCopy(world.copy(root));
    for (auto _ : state) {
        engine::Object& copy = world.copy(root);
        state.PauseTiming();
        removeCopy(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CopySubtree20Objects40Components)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
