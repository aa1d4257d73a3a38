/*
 * Changes widget state and calls the handlers that depend on it. The two change listeners are
 * function-local statics shared by all labels and all sliders, while press and value handlers
 * belong to each widget.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace engine {
namespace {
TextLabel::ChangeListener& listener() {
    static TextLabel::ChangeListener l;
    return l;
}
}  // namespace

void TextLabel::setText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    if (auto& l = listener()) l(*this, text_);
}

void TextLabel::setChangeListener(ChangeListener l) {
    listener() = std::move(l);
}

namespace {
Slider::ChangeListener& sliderListener() {
    static Slider::ChangeListener l;
    return l;
}
}  // namespace

void Slider::setChangeListener(ChangeListener l) {
    sliderListener() = std::move(l);
}

// Both setters pass through here, so the shared listener hears of a change before onValueChanged
// does. The bounds are sorted because clamp needs the lower one first: a slider from 1 to 0 still
// clamps to 0..1.
void Slider::setValueWithoutNotify(float v) {
    if (!std::isfinite(v)) {
        log::error("Slider value refused: not a number");
        return;
    }
    const float before = value_;
    value_ = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (value_ != before)
        if (auto& l = sliderListener()) l(*this, value_);
}

// Compares clamped values, so dragging on past the end of the range calls nothing.
void Slider::setValue(float v) {
    const float before = value_;
    setValueWithoutNotify(v);
    if (value_ != before && onValueChanged) onValueChanged(value_);
}

void Button::pointerDown() {
    if (!interactable || !isActiveAndEnabled()) return;
    pressed_ = true;
    if (onPress) onPress();
}

// onRelease runs even if the button was disabled while held, so a hold gets its end; onClick is
// checked afterwards and needs the button still live.
void Button::pointerUp(bool inside) {
    if (!pressed_) return;
    pressed_ = false;
    if (onRelease) onRelease();
    if (inside && interactable && isActiveAndEnabled() && onClick) onClick();
}

void Button::click() {
    if (interactable && isActiveAndEnabled() && onClick) onClick();
}

}  // namespace engine
