/*
 * Lays out the pause overlay, adds its elements to a frame and finds the button under a point.
 * Drawing and hit testing both take their rectangles from PauseMenu::layout, so they agree as long
 * as both are given the same drawable size.
 */
#include "engine/backends/sdl/pause_menu.h"

#include <algorithm>

namespace engine::sdl {
namespace {

constexpr Vec4 kPauseDim{0.f, 0.f, 0.f, 0.6f};
/// the word's height in screen heights
constexpr float kPauseTextSize = 0.14f;

/// button sizes and the gap between them, in screen heights
constexpr float kPauseButtonW = 0.5f, kPauseButtonH = 0.13f, kPauseButtonGap = 0.04f;
constexpr Vec4 kPauseButton{0.08f, 0.08f, 0.12f, 0.92f};
constexpr Vec4 kPauseAccent{1.f, 0.55f, 0.12f, 1.f};

void addButton(std::vector<gl::UiElement>& ui, const gl::UiRect& rect, const char* text, Vec4 fill,
               float height) {
    gl::UiElement face = gl::UiElement::makeShape(rect, fill, gl::UiShape::RoundedRect);
    face.cornerRadius = rect.height * 0.25f;
    ui.push_back(face);
    gl::TextStyle style;
    style.size = 0.055f * height;
    style.face = gl::FontFace::Bold;
    style.hAlign = gl::HAlign::Center;
    style.vAlign = gl::VAlign::Middle;
    style.outlineWidth = 0.f;
    ui.push_back(gl::UiElement::makeText(rect, text, style));
}

bool inside(const gl::UiRect& r, Vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

}  // namespace

PauseMenu PauseMenu::layout(int width, int height) {
    // Sizes follow the height, but a narrow screen caps the width: 1920 x 1080 gives min(540,
    // 1728) = 540, and 500 x 1000 gives min(500, 450) = 450.
    const float h = float(height), w = std::min(kPauseButtonW * h, float(width) * 0.9f);
    const float bh = kPauseButtonH * h, x = (float(width) - w) * 0.5f;
    PauseMenu m;
    m.resume = {x, h * 0.5f - bh * 0.5f, w, bh};
    // The origin is at the bottom, so subtracting puts this button under Resume. At a height of
    // 1000 Resume starts at 435 and is 130 high, and Quit starts at 435 - 40 - 130 = 265.
    m.quit = {x, m.resume.y - kPauseButtonGap * h - bh, w, bh};
    return m;
}

PauseMenu::Choice PauseMenu::choiceAt(Vec2 at, bool quitOffered) const {
    // When quit is not offered its area counts as empty, matching the overlay, which then leaves
    // the button out.
    if (quitOffered && inside(quit, at)) return Choice::Quit;
    return inside(resume, at) ? Choice::Resume : Choice::None;
}

void addPauseOverlay(std::vector<gl::UiElement>& ui, int width, int height, bool quitOffered) {
    const gl::UiRect screen{0.f, 0.f, float(width), float(height)};
    ui.push_back(gl::UiElement::makeShape(screen, kPauseDim));
    gl::TextStyle style;
    style.size = kPauseTextSize * float(height);
    style.face = gl::FontFace::Bold;
    style.hAlign = gl::HAlign::Center;
    style.vAlign = gl::VAlign::Middle;
    style.outlineWidth = 0.f;
    // Starts at 0.62 of the height, clear of Resume, whose top edge is at 0.5 + 0.065 = 0.565.
    const gl::UiRect title{0.f, float(height) * 0.62f, float(width), float(height) * 0.25f};
    ui.push_back(gl::UiElement::makeText(title, "PAUSED", style));
    const PauseMenu menu = PauseMenu::layout(width, height);
    addButton(ui, menu.resume, "RESUME", kPauseAccent, float(height));
    if (quitOffered) addButton(ui, menu.quit, "QUIT TO START", kPauseButton, float(height));
}

}  // namespace engine::sdl
