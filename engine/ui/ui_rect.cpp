/*
 * Works out where interface elements lie. screenRect climbs from an object to its canvas, then
 * resolves each UiRect on the way back down against its parent's result, all in reference pixels.
 * Only the final rect is scaled to screen pixels.
 */
#include "engine/ui/ui_rect.h"

#include <algorithm>

#include "engine/object/object.h"
#include "engine/render/screen.h"

namespace engine {

namespace {
// Rects that do not meet give a zero size, not a negative one.
Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(x1 - x0, 0.f), std::max(y1 - y0, 0.f)};
}
}  // namespace

// In a 1280x720 parent, anchors and pivot at {1, 0}, position {-20, 20} and size {100, 50} give x
// = 1280 - 20 - 100 = 1160 and y = 20: 20 in from the bottom right corner.
Rect UiRect::resolve(const Rect& parentRect, const Rect* safeArea) const {
    const Rect parent = keepsToSafeArea && safeArea ? intersection(parentRect, *safeArea) : parentRect;
    const float x0 = parent.x + parent.w * anchorMin.x, y0 = parent.y + parent.h * anchorMin.y;
    const float x1 = parent.x + parent.w * anchorMax.x, y1 = parent.y + parent.h * anchorMax.y;
    const float w = (x1 - x0) + sizeDelta.x, h = (y1 - y0) + sizeDelta.y;
    // the pivot sits on the anchor point (or the anchored area's pivot point) plus the offset
    const float px = x0 + (x1 - x0) * pivot.x + anchoredPosition.x;
    const float py = y0 + (y1 - y0) * pivot.y + anchoredPosition.y;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

UiRect UiRect::centered(Vec2 position, Vec2 size) {
    return anchored({0.5f, 0.5f}, position, size);
}

UiRect UiRect::anchored(Vec2 anchor, Vec2 position, Vec2 size) {
    UiRect r;
    r.anchorMin = r.anchorMax = anchor;
    r.pivot = anchor;
    r.anchoredPosition = position;
    r.sizeDelta = size;
    return r;
}

UiRect UiRect::stretch() {
    UiRect r;
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // Clears the default of 100, which would make the rect overhang its parent.
    r.sizeDelta = {0, 0};
    return r;
}

// Height is fixed and width follows: 2400x1080 on a 720-high reference has scale 1.5 and is 1600
// wide.
Rect Canvas::referenceRect(Vec2 screen) const {
    const float s = scale(screen);
    return {0, 0, s > 0 ? screen.x / s : referenceResolution.x, referenceResolution.y};
}

Rect Canvas::safeRect(Vec2 screen) const {
    const Rect whole = referenceRect(screen);
    const float s = scale(screen);
    // The negated test also catches a NaN scale, before the division below.
    if (!(s > 0)) return whole;
    const Insets& in = Screen::safeArea();
    const float k = Screen::pixelRatio() / s;  // reference pixels per point
    const float l = in.left * k, r = in.right * k, t = in.top * k, b = in.bottom * k;
    // y runs upward, so the bottom inset moves the origin while the top one only takes height.
    return {whole.x + l, whole.y + b, std::max(whole.w - l - r, 0.f), std::max(whole.h - t - b, 0.f)};
}

namespace {
// reference-pixel rect of o, walking up to its canvas
bool referenceRectOf(const Object& o, Vec2 screen, Rect& out, const Canvas*& canvas) {
    // The nearest canvas ends the climb, so a UiRect on the canvas object itself has no effect.
    if (auto* c = o.getComponent<Canvas>()) {
        canvas = c;
        out = c->referenceRect(screen);
        return true;
    }
    if (!o.parent() || !referenceRectOf(*o.parent(), screen, out, canvas)) return false;
    // An object without a UiRect passes its parent's rect on unchanged.
    if (auto* r = o.getComponent<UiRect>()) {
        const Rect safe = canvas->safeRect(screen);
        out = r->resolve(out, &safe);
    }
    return true;
}
}  // namespace

Rect screenRect(const Object& o, Vec2 screen) {
    Rect r;
    const Canvas* canvas = nullptr;
    if (!referenceRectOf(o, screen, r, canvas)) return {};
    const float s = canvas->scale(screen);
    return {r.x * s, r.y * s, r.w * s, r.h * s};
}

}  // namespace engine
