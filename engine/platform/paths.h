#pragma once
// Where the game keeps its files on a Linux desktop, following the XDG base directory layout.
// Stored settings belong in the data dir (the player would miss them); logs such as the analytics
// record belong in the state dir (safe to lose).

#include <filesystem>

namespace engine {

/// $XDG_DATA_HOME/deadlane, else $HOME/.local/share/deadlane. Not created here.
std::filesystem::path defaultDataDir();

/// $XDG_STATE_HOME/deadlane, else $HOME/.local/state/deadlane. Not created here.
std::filesystem::path defaultStateDir();

/// $XDG_CACHE_HOME/deadlane, else $HOME/.cache/deadlane: what can be made again. Not created here.
std::filesystem::path defaultCacheDir();

/// A file shipped with the program, made when it was built: next to the program (a build tree), else in
/// ../share/deadlane beside it (an installed program); in the browser build, /usr/share/deadlane, where
/// the page's download puts it. The first place when it is in neither (a reader says it is missing).
std::filesystem::path shippedFile(const char* name);

}  // namespace engine
