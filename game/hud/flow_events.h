#pragma once
// Process-wide listeners for what the run flow shows: each pop-up message and each screen swap.
// The trace writer subscribes; nothing in the game reads them.

#include <functional>
#include <string>
#include <string_view>

namespace game {

struct FlowEvents {
    /// Called with the text of every pop-up message as it appears.
    static inline std::function<void(const std::string&)> messageShown;
    /// Called with "start", "game" or "training" when that screen's root is switched on.
    static inline std::function<void(std::string_view screen)> screenChanged;
};

}  // namespace game
