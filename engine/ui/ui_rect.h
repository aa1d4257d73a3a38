#pragma once
// Screen layout of interface elements, in reference pixels of the canvas (origin bottom-left).
// Anchors are fractions of the parent rect; the rect is the anchored area grown by sizeDelta and moved
// by anchoredPosition, around its pivot. A rect that keeps to the safe area anchors to the part of its
// parent that lies outside the edges the platform keeps (engine::Screen::safeArea).

#include "engine/core/math.h"
#include "engine/object/component.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool overlaps(const Rect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

class UiRect : public ComponentOf<UiRect> {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    /// reference pixels
    Vec2 anchoredPosition{0.f, 0.f};
    /// reference pixels added to the anchored area
    Vec2 sizeDelta{100.f, 100.f};

    /// The rect in the parent's rect.
    /// Keeps to the safe area: the anchors measure the parent's rect less what lies outside `safeArea`.
    bool keepsToSafeArea = false;

    /// The rect in the parent's rect; `safeArea` (the canvas's, in the same pixels) is used only by a rect
    /// that keeps to it.
    Rect resolve(const Rect& parent, const Rect* safeArea = nullptr) const;

    // Common layouts.
    static UiRect centered(Vec2 position, Vec2 size);
    static UiRect anchored(Vec2 anchor, Vec2 position, Vec2 size);
    static UiRect stretch();
};

/// Root of an interface tree: scales reference pixels to the screen by its height.
class Canvas : public ComponentOf<Canvas> {
public:
    Vec2 referenceResolution{1280.f, 720.f};
    int sortOrder = 0;

    /// Screen pixels per reference pixel.
    float scale(Vec2 screen) const { return screen.y / referenceResolution.y; }
    /// The whole canvas in reference pixels for this screen (its width follows the screen's aspect).
    Rect referenceRect(Vec2 screen) const;
    /// The canvas less the screen's safe-area insets, in reference pixels (the whole canvas without insets).
    Rect safeRect(Vec2 screen) const;
};

/// The rect of an interface object in screen pixels, or an empty rect when it is not under a canvas.
Rect screenRect(const Object& o, Vec2 screen);

}  // namespace engine
