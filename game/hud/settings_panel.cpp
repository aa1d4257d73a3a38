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
    if (engine::Object* screen = p->parent())
        for (engine::Object* child : screen->children())
            if (child != p) cover(*child);
    p->setActive(true);
}

void SettingsPanel::close() {
    if (engine::Object* p = panel.get()) p->setActive(false);
    for (const auto& b : coveredButtons_)
        if (engine::Button* button = b.get()) button->interactable = true;
    for (const auto& s : coveredSliders_)
        if (engine::Slider* slider = s.get()) slider->setEnabled(true);
    coveredButtons_.clear();
    coveredSliders_.clear();
}

void SettingsPanel::cover(engine::Object& o) {
    if (auto* b = o.getComponent<engine::Button>(); b && b->interactable) {
        b->interactable = false;
        coveredButtons_.emplace_back(*b);
    }
    if (auto* s = o.getComponent<engine::Slider>(); s && s->enabled()) {
        s->setEnabled(false);
        coveredSliders_.emplace_back(*s);
    }
    for (engine::Object* child : o.children()) cover(*child);
}

bool SettingsPanel::isOn(std::size_t i) const {
    const Switch& s = switches.at(i);
    return engine::settings().getInt(s.key, s.byDefault ? 1 : 0) != 0;
}

void SettingsPanel::flip(std::size_t i) {
    if (i >= switches.size()) return;
    engine::settings().setInt(switches[i].key, isOn(i) ? 0 : 1);
    show(i);
}

void SettingsPanel::show(std::size_t i) {
    if (engine::TextLabel* l = switches[i].label.get())
        l->setText(switches[i].caption + (isOn(i) ? ": ON" : ": OFF"));
}

}  // namespace game
