/*
 * Switches off the buttons and sliders under a screen's other children and remembers just the ones
 * it changed, so uncovering never enables a control that was already off.
 */
#include "game/hud/covered_controls.h"

namespace game {

void CoveredControls::cover(engine::Object& screen, const engine::Object& panel) {
    // The panel is skipped only as a direct child of the screen; nested deeper, its own controls
    // would go dead too.
    for (engine::Object* child : screen.children())
        if (child != &panel) coverBelow(*child);
}

void CoveredControls::coverBelow(engine::Object& o) {
    if (auto* b = o.getComponent<engine::Button>(); b && b->interactable) {
        b->interactable = false;
        buttons_.emplace_back(*b);
    }
    if (auto* s = o.getComponent<engine::Slider>(); s && s->enabled()) {
        s->setEnabled(false);
        sliders_.emplace_back(*s);
    }
    for (engine::Object* child : o.children()) coverBelow(*child);
}

void CoveredControls::uncover() {
    for (const auto& b : buttons_)
        if (engine::Button* button = b.get()) button->interactable = true;
    for (const auto& s : sliders_)
        if (engine::Slider* slider = s.get()) slider->setEnabled(true);
    buttons_.clear();
    sliders_.clear();
}

}  // namespace game
