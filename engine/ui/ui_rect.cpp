/*
 * Works out where interface elements lie on the screen. screenRect climbs from an object to its
 * nearest canvas, resolves each UiRect on the way back down in reference pixels, and applies the
 * canvas scale once at the end.
 */
#include "engine/ui/ui_rect.h"

#include "engine/object/object.h"

namespace engine {

// In a 200 by 100 parent at the origin, with anchors and pivot at (1, 1), offset (-10, -10) and
// size 50 by 20, the pivot lands on (190, 90) and the result is {140, 70, 50, 20}.
Rect UiRect::resolve(const Rect& parent) const {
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
    r.sizeDelta = {0, 0};
    return r;
}

// With a 1280 by 720 reference, a 2400 by 1080 screen has scale 1.5 and so a width of 1600.
Rect Canvas::referenceRect(Vec2 screen) const {
    const float s = scale(screen);
    return {0, 0, s > 0 ? screen.x / s : referenceResolution.x, referenceResolution.y};
}

namespace {
// reference-pixel rect of o, walking up to its canvas
bool referenceRectOf(const Object& o, Vec2 screen, Rect& out, const Canvas*& canvas) {
    if (auto* c = o.getComponent<Canvas>()) {
        canvas = c;
        out = c->referenceRect(screen);
        return true;
    }
    if (!o.parent() || !referenceRectOf(*o.parent(), screen, out, canvas)) return false;
    // An object without a UiRect passes its parent's rect on unchanged.
    if (auto* r = o.getComponent<UiRect>()) out = r->resolve(out);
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
