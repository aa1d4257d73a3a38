#pragma once
// A process-wide listener for what the run flow shows: each pop-up message.
// The trace writer subscribes; nothing in the game reads them.

#include <functional>
#include <string>

namespace game {

struct FlowEvents {
    /// Called with the text of every pop-up message as it appears.
    static inline std::function<void(const std::string&)> messageShown;
    /// The player asked to watch the best run again (the start screen's button); the program plays it.
    static inline std::function<void()> watchBestRun;
};

}  // namespace game
