// Touches in bulk through the input timeline, the input and the pointer path: a timeline that puts many
// fingers down in one frame and lifts them in the next. The input tracks at most ten, so the cost per
// finger should stay flat as their number grows.

#include <benchmark/benchmark.h>

#include <string>

#include "app/script/input_timeline.h"
#include "app/script/timeline_feeder.h"
#include "engine/input/input.h"
#include "engine/object/world.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

app::Timeline fingers(int n) {
    app::Timeline timeline;
    for (int phase = 0; phase < 2; ++phase)
        for (int i = 0; i < n; ++i) {
            app::TimelineEvent e;
            e.t = phase * kDt;
            e.verb = app::TimelineEvent::Verb::Touch;
            e.fingerId = i;
            e.phase = phase == 0 ? engine::TouchPhase::Began : engine::TouchPhase::Ended;
            e.position = {640.f, 360.f};
            timeline.push_back(e);
        }
    return timeline;
}

void BM_ManyFingersInOneFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Screen::set(1280, 720);
    for (auto _ : state) {
        state.PauseTiming();
        engine::World world;
        engine::Object& canvas = world.createObject("Canvas");
        canvas.addComponent<engine::Canvas>();
        engine::Object& o = world.createObject("Go", &canvas);
        o.addComponent<engine::UiRect>();
        o.addComponent<engine::Button>();
        engine::Input input;
        app::TimelineFeeder feeder(fingers(n), input);
        engine::UiEvents pointer(input);
        world.addSystem(feeder);
        world.addSystem(pointer);
        state.ResumeTiming();
        for (int f = 0; f < 4; ++f) world.step(kDt);
        state.PauseTiming();
        world.removeSystem(pointer);
        world.removeSystem(feeder);
        state.ResumeTiming();
    }
    state.counters["fingers_per_s"] =
        benchmark::Counter(static_cast<double>(n) * 2, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ManyFingersInOneFrame)->Arg(100)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
