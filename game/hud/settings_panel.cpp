/*
 * Keeps no state of its own for the switches: captions and flips both read the stored setting
 * through isOn, so label and store agree after each flip.
 */
#include "game/hud/settings_panel.h"

#include "engine/object/object.h"
#include "engine/platform/settings_store.h"

namespace game {

void SettingsPanel::onStart() {
    for (std::size_t i = 0; i < switches.size(); ++i) show(i);
}

void SettingsPanel::open() {
    for (std::size_t i = 0; i < switches.size(); ++i) show(i);  // another game may have changed them
    engine::Object* p = panel.get();
    if (!p || p->activeSelf()) return;
    if (engine::Object* screen = p->parent()) covered_.cover(*screen, *p);
    p->setActive(true);
}

void SettingsPanel::close() {
    if (engine::Object* p = panel.get()) p->setActive(false);
    covered_.uncover();
}

bool SettingsPanel::isOn(std::size_t i) const {
    const Switch& s = switches.at(i);
    // An unset switch reads as its default: with byDefault true this gives 1, so the first flip
    // stores 0 and the caption ends in OFF.
    return engine::settings().getInt(s.key, s.byDefault ? 1 : 0) != 0;
}

void SettingsPanel::flip(std::size_t i) {
    if (i >= switches.size()) return;
    engine::settings().setInt(switches[i].key, isOn(i) ? 0 : 1);
    show(i);
}

// Does not check i itself; the callers pass only indices below switches.size().
void SettingsPanel::show(std::size_t i) {
    if (engine::TextLabel* l = switches[i].label.get())
        l->setText(switches[i].caption + (isOn(i) ? ": ON" : ": OFF"));
}

}  // namespace game
