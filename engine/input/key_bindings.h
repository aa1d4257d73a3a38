#pragma once
// The keyboard keys the player has moved (the settings panel's KEYS, on the desktop): a game key given
// another physical key answers to that one instead of its own. Physical keys are the keyboard layer's
// codes (SDL scancodes), which it also names; the game keeps them with its settings.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "engine/input/input.h"

namespace engine {

class KeyBindings {
public:
    /// no physical key: the game key answers to its own
    static constexpr int kOwn = 0;
    /// the highest physical key code there is (SDL has 512)
    static constexpr int kMostPhysical = 511;

    /// Gives gameKey the physical key (taking it from any other game key that had it); kOwn puts it back.
    /// False for a code out of range, which changes nothing.
    bool bind(Key gameKey, int physical);
    void reset();
    int physicalOf(Key gameKey) const { return bound_[index(gameKey)]; }

    /// The game key a physical key stands for: the one given it, else its own (`natural`, the keyboard
    /// layer's usual key for it) unless that one was moved to another physical key.
    std::optional<Key> resolve(int physical, std::optional<Key> natural) const;

    /// The next key pressed goes to gameKey: the keyboard layer takes it and the game does not see it.
    void listenFor(Key gameKey) { listening_ = gameKey; }
    std::optional<Key> listening() const { return listening_; }
    void stopListening() { listening_.reset(); }

    /// Names a physical key for the panel ("J", "Right Shift"); installed by the keyboard layer, empty
    /// without one (a headless run names codes by number).
    std::function<std::string(int physical)> nameOf;
    /// The physical key's name, or the game key's own for kOwn.
    std::string shownName(Key gameKey, const char* ownName) const;

private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }

    std::array<int, static_cast<std::size_t>(Key::Count)> bound_{};
    std::optional<Key> listening_;
};

/// The bindings the keyboard layer reads.
KeyBindings& keyBindings();

}  // namespace engine
