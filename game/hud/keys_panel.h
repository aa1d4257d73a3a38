#pragma once
// The keys panel, opened from the settings panel on the desktop: each of the game's keys on a row
// ("STEER LEFT: A"); pressing a row takes the next key pressed for it (Escape keeps it as it was), RESET
// puts every key back. The keys are kept with the settings ("Key.A": the physical key's code); a stored
// code that is no key is logged and left out.

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"
#include "game/hud/covered_controls.h"

namespace game {

class KeysPanel : public engine::ComponentOf<KeysPanel> {
public:
    struct Row {
        engine::Key key = engine::Key::A;
        std::string caption;
        /// the key's own name ("LeftControl"), shown while it is not moved and naming its setting
        std::string own;
        engine::Ref<engine::TextLabel> label;
    };
    std::vector<Row> rows;
    /// the panel's own object, and the settings panel's button that opens it (shown on the desktop only)
    engine::ObjectRef panel, opener;

    /// Takes the stored keys into the bindings.
    void onStart() override;
    /// Notices the key taken for the row that waits for one, and whether the game runs on a phone.
    void update() override;

    void open();
    void close();
    /// Row i takes the next key pressed.
    void listen(std::size_t i);
    /// Every key back to its own.
    void reset();

    /// "Key.A": the stored setting of a row's key
    static std::string settingKey(const Row& row);

private:
    void show();

    /// the row waiting for a key, or rows.size()
    std::size_t waiting_ = 0;
    bool anyWaiting_ = false;
    CoveredControls covered_;
};

}  // namespace game
