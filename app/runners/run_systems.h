#pragma once
// The systems every runner adds to the world, in frame order: scripted input (--input), the runner's
// input recorder (--record), the autoplay bot (--autoplay), the pointer path, the trace watcher (--trace),
// the runner's own (the null output, a test's watcher) and the settings flush, last. They leave the world
// last first when this goes.

#include <initializer_list>
#include <optional>
#include <vector>

#include "app/autoplay/autoplay.h"
#include "app/cli/options.h"
#include "app/script/timeline_feeder.h"
#include "app/trace/trace_watcher.h"
#include "engine/platform/settings_flush.h"
#include "engine/ui/ui_events.h"

namespace engine {
class World;
class SettingsStore;
class System;
}  // namespace engine

namespace content {
struct SceneRefs;
}

namespace app {

class TraceWriter;

class RunSystems {
public:
    /// recorder: after the scripted input, or null; own: before the settings flush (nulls left out).
    RunSystems(engine::World& world, const content::SceneRefs& refs, const Options& options,
               Timeline timeline, bool startsInputFrame, TraceWriter* trace, engine::SettingsStore& settings,
               engine::System* recorder = nullptr, std::initializer_list<engine::System*> own = {});
    ~RunSystems();
    RunSystems(const RunSystems&) = delete;
    RunSystems& operator=(const RunSystems&) = delete;

private:
    void add(engine::System* system);

    engine::World& world_;
    TimelineFeeder feeder_;
    engine::UiEvents pointer_;
    std::optional<Autoplay> bot_;
    std::optional<TraceWatcher> watcher_;
    engine::SettingsFlush settingsFlush_;
    std::vector<engine::System*> added_;  /// in the order they were added
};

}  // namespace app
