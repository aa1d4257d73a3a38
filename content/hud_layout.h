#pragma once
// Where the run's HUD and the training screen put their controls and boxes: reference pixels of the
// 720-high canvas, inside the layer made by safeLayer. Both screens take their places from here, so they
// match, and a mirrored (left-handed) layout has one place to flip x.
//
// Every control's touch area is at least engine::kMinTouchPoints each way; on the smallest phone in
// landscape (360 points high) that is 88 reference pixels, so controls that stand in a column keep their
// centres at least that far apart and their touch areas clear of the boxes beside them.

#include <string>

#include "content/kit.h"
#include "engine/ui/ui_rect.h"

namespace content::hud {

/// reference pixels kept clear inside the platform's safe area at every edge
constexpr float kEdgeMargin = 16.f;

/// The layer the HUD stands on: the screen less the platform's safe-area insets and kEdgeMargin.
inline engine::Object& safeLayer(engine::World& world, std::string name, engine::Object& parent) {
    engine::UiRect safe = engine::UiRect::stretch();
    safe.keepsToSafeArea = true;
    safe.sizeDelta = {-2.f * kEdgeMargin, -2.f * kEdgeMargin};
    return uiObject(world, std::move(name), parent, safe);
}

inline engine::UiRect at(engine::Vec2 anchor, float x, float y, float w, float h) {
    return engine::UiRect::anchored(anchor, {x, y}, {w, h});
}

// ---- the fire controls: a column up the right edge from the bottom-right corner --------------------
inline engine::UiRect shoot() {
    return at({1.f, 0.f}, -20.f, 24.f, 144.f, 144.f);
}
inline engine::UiRect bazooka() {
    return at({1.f, 0.f}, -34.f, 184.f, 116.f, 116.f);
}
inline engine::UiRect flame() {
    return at({1.f, 0.f}, -34.f, 316.f, 116.f, 116.f);
}

// ---- the gears: the gear box in the bottom-left corner, down and up above it -----------------------
inline engine::UiRect gearPanel() {
    return at({0.f, 0.f}, 24.f, 24.f, 120.f, 120.f);
}
/// 80 high at 100 apart: a touch area of 88 each keeps 12 from its neighbour and from the gear box
inline engine::UiRect gearDown() {
    return at({0.f, 0.f}, 36.f, 160.f, 96.f, 80.f);
}
inline engine::UiRect gearUp() {
    return at({0.f, 0.f}, 36.f, 260.f, 96.f, 80.f);
}

// ---- along the top: fuel at the left, the camera toggle in the middle, ammunition at the right -----
/// 300 wide, so that at 4:3 (928 of width inside the margins) the toggle's 236 stand clear of it
inline engine::UiRect fuelBox() {
    return at({0.f, 1.f}, 24.f, -24.f, 300.f, 100.f);
}
inline engine::UiRect rotateCam() {
    return at({0.5f, 1.f}, 0.f, -24.f, 236.f, 60.f);
}
/// one ammunition counter; row 0 at the top
inline engine::UiRect counter(int row) {
    engine::UiRect r = at({1.f, 1.f}, -24.f, -24.f - 72.f * float(row), 200.f, 62.f);
    r.pivot = {1.f, 1.f};
    return r;
}

}  // namespace content::hud
