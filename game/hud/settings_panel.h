#pragma once
// The start screen's settings panel: switches the player turns on and off, each kept in the stored
// settings at once (haptics, reduced motion, the left-handed layout). Each switch is a button whose
// caption says its state ("VIBRATION: ON"). Open, it covers the rest of the screen it is on.

#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"
#include "game/hud/covered_controls.h"

namespace game {

class SettingsPanel : public engine::ComponentOf<SettingsPanel> {
public:
    struct Switch {
        /// the stored setting, an int 0 or 1
        std::string key;
        std::string caption;
        /// its value before the player ever sets it
        bool byDefault = false;
        engine::Ref<engine::TextLabel> label;
    };
    std::vector<Switch> switches;
    /// the panel's own object, shown over the start screen while open
    engine::ObjectRef panel;

    void onStart() override;

    void open();
    void close();
    /// Flips switch i and stores it.
    void flip(std::size_t i);
    /// The switch's stored state.
    bool isOn(std::size_t i) const;

private:
    void show(std::size_t i);
    CoveredControls covered_;
};

}  // namespace game
