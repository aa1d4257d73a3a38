#pragma once
// The systems every runner adds to the world, in frame order: a watched replay's player, scripted input
// (--input), the runner's input recorder (--record), the quit chosen on the pause overlay, the autoplay bot
// (--autoplay), the best run's keeper, the pointer path, the trace watcher (--trace), the runner's own (the
// null output, a test's watcher) and the settings flush, last. They leave the world last first when this
// goes.

#include <initializer_list>
#include <optional>
#include <vector>

#include "app/autoplay/autoplay.h"
#include "app/runners/run_quit.h"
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

/// What a runner adds besides the common systems, each where it goes in the frame; nulls are left out.
struct RunSlots {
    engine::System* player = nullptr;                 ///< first: a watched replay's frames and screen
    engine::System* recorder = nullptr;               ///< after the scripted input: --record
    engine::System* keeper = nullptr;                 ///< after the bot: the best run's keeper
    std::initializer_list<engine::System*> own = {};  ///< before the settings flush
};

class RunSystems {
public:
    /// autoplay: the bot plays (seeded with `seed`).
    RunSystems(engine::World& world, const content::SceneRefs& refs, Timeline timeline, bool startsInputFrame,
               TraceWriter* trace, engine::SettingsStore& settings, bool autoplay, uint64_t seed,
               const RunSlots& slots = {});
    ~RunSystems();
    RunSystems(const RunSystems&) = delete;
    RunSystems& operator=(const RunSystems&) = delete;

    /// The Quit to start chosen on the overlay goes here; the timeline's `quit` lines reach it too.
    QuitRequest& quitRequest() { return quitRequest_; }

private:
    void add(engine::System* system);

    engine::World& world_;
    TimelineFeeder feeder_;
    QuitRequest quitRequest_;
    engine::UiEvents pointer_;
    std::optional<Autoplay> bot_;
    std::optional<TraceWatcher> watcher_;
    engine::SettingsFlush settingsFlush_;
    std::vector<engine::System*> added_;  ///< in the order they were added
};

}  // namespace app
