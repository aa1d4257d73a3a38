#pragma once
// The 2D overlay of a frame, in screen pixels with the origin at the bottom-left corner and y up.

#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/math.h"

#include "engine/backends/gl/text_layout.h"

namespace engine::gl {

enum class UiShape : uint8_t {
    Rect = 0,
    RoundedRect = 1,  // corners of `cornerRadius` pixels
    Ellipse = 2,      // fills the rect
    Ring = 3,         // an ellipse outline `ringWidth` pixels thick
    Glow = 4,         // a soft round glow
};

enum class FillMethod : uint8_t {
    None = 0,
    Horizontal = 1,  // fillOrigin 0 grows from the left, 1 from the right
    Vertical = 2,    // fillOrigin 0 grows from the bottom, 1 from the top
    Radial = 3,      // fillOrigin 0 starts at the top, 1 right, 2 bottom, 3 left
};

/// Layout (size, face, alignment, wrapping) plus the outline and shadow that keep text readable.
struct TextStyle : TextParams {
    Vec4 outlineColor{0.f, 0.f, 0.f, 0.85f};
    float outlineWidth = 1.5f;             /// pixels; 0 for none
    Vec2 shadowOffset{1.5f, -1.5f};        /// pixels
    Vec4 shadowColor{0.f, 0.f, 0.f, 0.f};  // alpha 0 draws no shadow
};

struct UiElement {
    enum class Kind : uint8_t { Shape, Text };

    Kind kind = Kind::Shape;
    UiRect rect;
    Vec4 color{1.f};
    float rotation = 0.f;  /// degrees, counter-clockwise about the rect's centre (shapes only)

    UiShape shape = UiShape::Rect;
    float cornerRadius = 8.f;  /// pixels
    float ringWidth = 4.f;     /// pixels
    FillMethod fill = FillMethod::None;
    float fillAmount = 1.f;  // 0..1
    int fillOrigin = 0;
    bool fillClockwise = true;
    uint32_t texture = 0;  // an OpenGL texture name multiplied into the colour; 0 for none

    std::string text;
    TextStyle style;

    static UiElement makeShape(const UiRect& rect, Vec4 color, UiShape shape = UiShape::Rect) {
        UiElement e;
        e.rect = rect;
        e.color = color;
        e.shape = shape;
        return e;
    }
    static UiElement makeText(const UiRect& rect, std::string text, const TextStyle& style,
                              Vec4 color = Vec4(1.f)) {
        UiElement e;
        e.kind = Kind::Text;
        e.rect = rect;
        e.text = std::move(text);
        e.style = style;
        e.color = color;
        return e;
    }
};

}  // namespace engine::gl
