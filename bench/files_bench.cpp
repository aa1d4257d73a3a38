// The readers of files handed to the game: an --input timeline parsed and read from disk (bytes a second),
// and a save of the settings store (a whole atomic replacement, fsyncs included).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/script/input_timeline.h"
#include "engine/core/log.h"
#include "engine/platform/settings_store.h"

namespace {

/// lines of the shape a recorded run has, in time order
std::string timelineText(int lines) {
    // The verbs are taken in turn by i % 5, so the divisor has to match the number of entries
    // here.
    static const char* kVerbs[] = {"key down Left", "key up Left", "tilt 0.25", "touch 3 moved 640.5 360",
                                   "press Start"};
    std::string text;
    for (int i = 0; i < lines; ++i) text += std::to_string(i * 0.01) + " " + kVerbs[i % 5] + "\n";
    return text;
}

std::filesystem::path scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "deadlane-bench-XXXXXX").string();
    // mkdtemp fills in the X's inside pattern itself, so pattern names the new directory by the
    // time the path is built from it.
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::temp_directory_path();
}

void BM_ParseTimeline(benchmark::State& state) {
    const std::string text = timelineText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A fresh timeline each time: growing and freeing its storage is part of what is timed.
        app::Timeline t;
        std::string error;
        benchmark::DoNotOptimize(app::parseTimeline(text, "run.txt", t, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["event_bytes"] = double(sizeof(app::TimelineEvent));
}
BENCHMARK(BM_ParseTimeline)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_LoadTimelineFile(benchmark::State& state) {
    const std::filesystem::path dir = scratch();
    const std::string text = timelineText(static_cast<int>(state.range(0)));
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the first load.
    std::ofstream(dir / "run.txt", std::ios::binary) << text;
    for (auto _ : state) {
        app::Timeline t;
        std::string error;
        benchmark::DoNotOptimize(app::loadTimeline((dir / "run.txt").string(), t, error));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadTimelineFile)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_SettingsSave(benchmark::State& state) {
    const std::filesystem::path dir = scratch();
    {
        // The inner block ends the store's life before its directory is removed below.
        engine::SettingsStore store(dir, {"Time", {"Zombie"}});
        int i = 0;
        for (auto _ : state) {
            // The rising value means that each flush has a change to write.
            store.setInt("Time", ++i);
            store.flush();
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsSave)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
