/*
 * Adds a run's systems to the world in one fixed order and takes them out again in reverse. The
 * world holds them by reference, so it must outlive this object.
 */
#include "app/runners/run_systems.h"

#include <utility>

#include "engine/input/input.h"
#include "engine/object/world.h"

namespace app {

RunSystems::RunSystems(engine::World& world, const content::SceneRefs& refs, Timeline timeline,
                       bool startsInputFrame, TraceWriter* trace, engine::SettingsStore& settings,
                       bool autoplay, uint64_t seed, const RunSlots& slots)
    : world_(world),
      feeder_(std::move(timeline), engine::input(), startsInputFrame),
      quitRequest_(refs),
      pointer_(engine::input()),
      settingsFlush_(settings) {
    // A quit line in the timeline takes the same path as a player's choice; the request is added
    // after the feeder to act in the same frame.
    feeder_.onQuit([this] { quitRequest_.request(); });
    add(slots.player);
    add(&feeder_);
    add(slots.recorder);
    add(&quitRequest_);
    if (autoplay) add(&bot_.emplace(refs, engine::input(), seed));
    // Follows the feeder, the devices and the bot so that it records their input.
    add(slots.keeper);
    add(&pointer_);
    if (trace) add(&watcher_.emplace(*trace, refs));
    for (engine::System* system : slots.own) add(system);
    add(&settingsFlush_);
}

RunSystems::~RunSystems() {
    for (auto it = added_.rbegin(); it != added_.rend(); ++it) world_.removeSystem(**it);
}

void RunSystems::add(engine::System* system) {
    // Empty slots are passed over, so callers fill in just what they have.
    if (!system) return;
    world_.addSystem(*system);
    added_.push_back(system);
}

}  // namespace app
