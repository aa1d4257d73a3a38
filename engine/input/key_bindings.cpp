/*
 * Maps physical key codes to game keys through one array indexed by game key; bind keeps a nonzero
 * code in at most one slot, so resolve can take the first match.
 */
#include "engine/input/key_bindings.h"

namespace engine {

bool KeyBindings::bind(Key gameKey, int physical) {
    if (physical < kOwn || physical > kMostPhysical) return false;
    if (physical != kOwn)
        for (int& other : bound_)
            if (other == physical) other = kOwn;  // one physical key stands for one game key
    // Set after the loop, which also clears this slot if it already held the code.
    bound_[index(gameKey)] = physical;
    return true;
}

void KeyBindings::reset() {
    bound_.fill(kOwn);
    listening_.reset();
}

std::optional<Key> KeyBindings::resolve(int physical, std::optional<Key> natural) const {
    // Unmoved keys hold kOwn, so without this test code 0 would match the first of them.
    for (std::size_t i = 0; i < bound_.size(); ++i)
        if (physical != kOwn && bound_[i] == physical) return static_cast<Key>(i);
    if (natural && bound_[index(*natural)] != kOwn) return std::nullopt;  // its key was moved elsewhere
    return natural;
}

std::string KeyBindings::shownName(Key gameKey, const char* ownName) const {
    const int physical = physicalOf(gameKey);
    if (physical == kOwn) return ownName;
    std::string name = nameOf ? nameOf(physical) : std::string();
    // With no name to show, code 13 reads "key 13".
    return name.empty() ? "key " + std::to_string(physical) : name;
}

KeyBindings& keyBindings() {
    static KeyBindings shared;
    return shared;
}

}  // namespace engine
