/*
 * Finds the named rects once at start, keeps a copy of each as designed, and rewrites the live
 * rects whenever the stored setting differs from the side last applied.
 */
#include "game/hud/hand_layout.h"

#include <algorithm>

#include "engine/object/object.h"
#include "engine/platform/settings_store.h"

namespace game {

// Minimum and maximum swap roles so that they stay in order: anchors 0.7 to 0.9 become 0.1 to 0.3,
// and an offset of -20 becomes 20.
engine::UiRect HandLayout::mirror(const engine::UiRect& r) {
    engine::UiRect m = r;
    m.anchorMin.x = 1.f - r.anchorMax.x;
    m.anchorMax.x = 1.f - r.anchorMin.x;
    m.pivot.x = 1.f - r.pivot.x;
    m.anchoredPosition.x = -r.anchoredPosition.x;
    return m;
}

void HandLayout::onStart() {
    collect(object());
    apply(engine::settings().getInt(kLeftHandedKey, 0) != 0);
}

void HandLayout::update() {
    const bool left = engine::settings().getInt(kLeftHandedKey, 0) != 0;
    if (left != leftHanded_) apply(left);
}

void HandLayout::collect(engine::Object& o) {
    if (std::find(mirrored.begin(), mirrored.end(), o.name()) != mirrored.end())
        if (auto* r = o.getComponent<engine::UiRect>()) laid_.push_back({*r, *r});
    for (engine::Object* child : o.children()) collect(*child);
}

void HandLayout::apply(bool leftHanded) {
    leftHanded_ = leftHanded;
    for (const Laid& l : laid_) {
        engine::UiRect* r = l.rect.get();
        if (!r) continue;
        // Worked out from the designed copy, not the live rect, so repeated switching cannot
        // mirror a mirror.
        const engine::UiRect to = leftHanded ? mirror(l.designed) : l.designed;
        r->anchorMin = to.anchorMin;
        r->anchorMax = to.anchorMax;
        r->pivot = to.pivot;
        r->anchoredPosition = to.anchoredPosition;
    }
}

}  // namespace game
