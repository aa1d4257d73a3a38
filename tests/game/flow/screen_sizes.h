#pragma once
// The screens the game is laid out for, as a player holds them: desktop windows, phones in landscape with
// their pixel ratios and the edges their notches, rounded corners and home indicators keep, and a tablet.

#include "engine/core/math.h"
#include "engine/render/screen.h"

namespace test_screens {

struct ScreenSize {
    const char* name;
    /// points (CSS pixels in a browser)
    float width, height;
    /// pixels per point
    float ratio;
    /// points
    engine::Insets safe;

    engine::Vec2 pixels() const { return {width * ratio, height * ratio}; }
    /// Makes this the screen the game runs on.
    void apply() const {
        engine::Screen::set(int(width * ratio), int(height * ratio));
        engine::Screen::setPixelRatio(ratio);
        engine::Screen::setSafeArea(safe);
    }
};

inline const ScreenSize kScreenSizes[] = {
    {"desktop window 16:9", 1280.f, 720.f, 1.f, {}},
    {"desktop window 4:3", 1024.f, 768.f, 1.f, {}},
    {"phone 19.5:9, 844x390 at 3", 844.f, 390.f, 3.f, {47.f, 47.f, 0.f, 21.f}},
    {"phone 16:9, 667x375 at 2", 667.f, 375.f, 2.f, {}},
    {"phone 19.5:9, 932x430 at 3", 932.f, 430.f, 3.f, {59.f, 59.f, 0.f, 21.f}},
    // a camera cut-out on one side only, then the phone turned the other way up: the cut-out's side swaps
    {"phone 20:9, 800x360 at 3", 800.f, 360.f, 3.f, {32.f, 0.f, 0.f, 0.f}},
    {"phone 20:9 turned over", 800.f, 360.f, 3.f, {0.f, 32.f, 0.f, 0.f}},
    {"tablet 4:3, 1024x768 at 2", 1024.f, 768.f, 2.f, {0.f, 0.f, 0.f, 20.f}},
};

/// The safe area of the screen applied, in pixels (origin bottom-left).
inline engine::Vec4 safePixels(const ScreenSize& s) {
    const engine::Vec2 p = s.pixels();
    return {s.safe.left * s.ratio, s.safe.bottom * s.ratio, p.x - s.safe.right * s.ratio,
            p.y - s.safe.top * s.ratio};
}

}  // namespace test_screens
