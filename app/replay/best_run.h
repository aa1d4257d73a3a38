#pragma once
// The best run's replay beside the settings: where it is, whether the start screen offers it, and what
// the player is told when it cannot be played.

#include <filesystem>
#include <optional>

#include "app/replay/replay_file.h"
#include "content/scene.h"

namespace engine {
class SettingsStore;
}

namespace app {

/// The kept best run of the store's folder; empty for a store in memory only (or one another game writes).
std::filesystem::path bestRunFile(const engine::SettingsStore& settings);

/// Shows the start screen's WATCH BEST RUN button when a best run is kept (a regular file there).
void offerBestRun(const content::SceneRefs& refs, const std::filesystem::path& file);

/// The kept best run, read for watching; none when it cannot be played, which the log and a pop-up
/// message say (another build's run, a damaged file).
std::optional<Replay> readBestRun(const std::filesystem::path& file);

}  // namespace app
