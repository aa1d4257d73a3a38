/*
 * Widens small drawn rects to the least touch size: at two pixels per point, 60x200 becomes 88x200
 * about the same centre.
 */
#include "engine/ui/touch_area.h"

#include <algorithm>

#include "engine/render/screen.h"

namespace engine {

Rect touchRect(const Rect& drawn) {
    const float least = Screen::pointsToPixels(kMinTouchPoints);
    const float w = std::max(drawn.w, least), h = std::max(drawn.h, least);
    const Vec2 c = drawn.center();
    return {c.x - w * 0.5f, c.y - h * 0.5f, w, h};
}

Rect touchRect(const Object& o, Vec2 screen) {
    const Rect drawn = screenRect(o, screen);
    // Without this, an object under no canvas would gain a touch area around the screen's corner.
    if (drawn.w <= 0.f && drawn.h <= 0.f) return drawn;
    return touchRect(drawn);
}

}  // namespace engine
