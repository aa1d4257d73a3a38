/*
 * Appends a translucent strip and then its centred text, both in the same rectangle and sized from
 * the screen's height.
 */
#include "engine/backends/sdl/banner.h"

namespace engine::sdl {
namespace {

constexpr Vec4 kBannerFill{0.f, 0.f, 0.f, 0.55f};
/// the strip's height and the text's, in screen heights
constexpr float kBannerHeight = 0.075f, kBannerTextSize = 0.042f;

}  // namespace

void addBanner(std::vector<gl::UiElement>& ui, int width, int height, std::string_view text) {
    const float h = float(height) * kBannerHeight;
    // The rectangle's y counts up from the bottom: at a height of 1000 the strip is 75 high and
    // starts at 925.
    const gl::UiRect strip{0.f, float(height) - h, float(width), h};
    ui.push_back(gl::UiElement::makeShape(strip, kBannerFill));
    gl::TextStyle style;
    style.size = kBannerTextSize * float(height);
    style.face = gl::FontFace::Bold;
    style.hAlign = gl::HAlign::Center;
    style.vAlign = gl::VAlign::Middle;
    style.outlineWidth = 0.f;
    ui.push_back(gl::UiElement::makeText(strip, std::string(text), style));
}

}  // namespace engine::sdl
