#pragma once
// Interface widgets: text labels, images, raw images, sliders and buttons. Each sits on an object with
// a UiRect under a Canvas; the renderer draws them in hierarchy order.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class TextLabel : public ComponentOf<TextLabel> {
public:
    Color color{1, 1, 1, 1};
    /// reference pixels
    float fontSize = 32;
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    /// a dark outline so the text reads over any background
    bool outline = true;

    const std::string& text() const { return text_; }
    /// Tells the change listener when the text really changes. Reuses the label's storage.
    void setText(std::string_view text);
    /// For a label put back for reuse: the listener hears nothing.
    void setTextWithoutNotify(std::string_view text) { text_.assign(text); }
    /// Keeps room for texts of up to chars bytes, so that setting them allocates nothing.
    void reserveText(std::size_t chars) { text_.reserve(chars); }

    /// One listener for the whole game (the trace writer): called with the label and its new text.
    using ChangeListener = std::function<void(const TextLabel&, const std::string&)>;
    static void setChangeListener(ChangeListener listener);

private:
    std::string text_;
};

class Image : public ComponentOf<Image> {
public:
    enum class Shape { Rect, RoundedRect, Circle, Icon };
    enum class Fill { None, Horizontal, Vertical, Radial };
    Color color{1, 1, 1, 1};
    Shape shape = Shape::Rect;
    /// a built-in icon name drawn for Shape::Icon ("car", "phone", "bullet", "rocket", "flame", "star")
    std::string icon;
    Fill fill = Fill::None;
    /// 0..1, the drawn share of the image along its fill
    float fillAmount = 1;
    /// where the fill starts: 0 the bottom (left for a horizontal fill), 1 the top (right)
    int fillOrigin = 0;
    /// reference pixels, for rounded rects
    float cornerRadius = 12;
    /// presses land on it (and on what it belongs to); decoration lets them through
    bool raycastTarget = false;
};

/// An image drawn from a named built-in picture, with a colour.
class RawImage : public ComponentOf<RawImage> {
public:
    Color color{1, 1, 1, 1};
    std::string picture;
};

class Slider : public ComponentOf<Slider> {
public:
    float minValue = 0;
    float maxValue = 1;

    float value() const { return value_; }
    /// Clamps into the range and calls onValueChanged when the value changes.
    void setValue(float v);
    /// Sets the value without calling onValueChanged (loading a stored value).
    void setValueWithoutNotify(float v);
    std::function<void(float)> onValueChanged;
    /// what the slider calls, for the list of controls
    std::string actionName;

    /// One listener for the whole game (the trace writer): told of every change of a slider's value,
    /// however it was set, since the player sees the handle move either way.
    using ChangeListener = std::function<void(const Slider&, float)>;
    static void setChangeListener(ChangeListener listener);

private:
    float value_ = 0;
};

class Button : public ComponentOf<Button> {
public:
    /// A tap: pressed and released over the button.
    std::function<void()> onClick;
    /// Hold controls: called when a finger goes down on the button and when it lifts.
    std::function<void()> onPress;
    std::function<void()> onRelease;
    /// what a press calls, for the list of controls ("Manager.StartGame")
    std::string actionName;
    bool interactable = true;

    bool pressed() const { return pressed_; }
    /// The pointer path calls these; tests and the input timeline may too.
    void pointerDown();
    void pointerUp(bool inside);
    void click();

private:
    bool pressed_ = false;
};

}  // namespace engine
