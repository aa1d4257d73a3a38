#include "app/runners/run_systems.h"

#include <utility>

#include "engine/input/input.h"
#include "engine/object/world.h"

namespace app {

RunSystems::RunSystems(engine::World& world, const content::SceneRefs& refs, const Options& options,
                       Timeline timeline, bool startsInputFrame, TraceWriter* trace,
                       engine::SettingsStore& settings, engine::System* recorder,
                       std::initializer_list<engine::System*> own)
    : world_(world),
      feeder_(std::move(timeline), engine::input(), startsInputFrame),
      pointer_(engine::input()),
      settingsFlush_(settings) {
    add(&feeder_);
    add(recorder);
    if (options.autoplay) add(&bot_.emplace(refs, engine::input(), options.seed));
    add(&pointer_);
    if (trace) add(&watcher_.emplace(*trace, refs));
    for (engine::System* system : own) add(system);
    add(&settingsFlush_);
}

RunSystems::~RunSystems() {
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) world_.removeSystem(**it);
}

void RunSystems::add(engine::System* system) {
    if (!system) return;
    world_.addSystem(*system);
    added_.push_back(system);
}

}  // namespace app
