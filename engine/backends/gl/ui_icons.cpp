/*
 * Turns an icon name into three to six flat shapes appended to the caller's vector. The name
 * selects a fixed list of shapes given as fractions of a unit square, and a small pen fits that
 * square into the rect and scales them. Overlapping shapes keep their call order when drawn, so
 * details such as windows must follow the body they lie on.
 */
#include "engine/backends/gl/ui_icons.h"

#include <algorithm>

namespace engine::gl {

namespace {

/// Builds shapes in the icon's unit square (0..1 both ways, y up), keeping the aspect square.
class IconPen {
public:
    // The square takes the shorter side and is centred along the longer one: a 100 by 60 rect at
    // 0, 0 gives side 60, x 20, y 0.
    IconPen(const UiRect& rect, Vec4 color, std::vector<UiElement>& out) : color_(color), out_(out) {
        side_ = std::min(rect.width, rect.height);
        x_ = rect.x + (rect.width - side_) * 0.5f;
        y_ = rect.y + (rect.height - side_) * 0.5f;
    }
    // `shade` scales red, green and blue but leaves alpha alone, and `radius` is a fraction of the
    // side like the sizes. The returned reference points into the vector, so it must be used
    // before the next append, which may move the elements.
    UiElement& shape(UiShape shape, float x, float y, float w, float h, float shade = 1.f,
                     float radius = 0.f) {
        UiElement e = UiElement::makeShape({x_ + x * side_, y_ + y * side_, w * side_, h * side_},
                                           Vec4(Vec3(color_) * shade, color_.a), shape);
        e.cornerRadius = radius * side_;
        out_.push_back(e);
        return out_.back();
    }

private:
    Vec4 color_;
    std::vector<UiElement>& out_;
    float side_, x_, y_;
};

}  // namespace

bool appendIcon(std::string_view name, const UiRect& rect, Vec4 color, std::vector<UiElement>& out) {
    IconPen pen(rect, color, out);
    if (name == "bullet") {
        pen.shape(UiShape::Ellipse, 0.35f, 0.45f, 0.3f, 0.5f);
        pen.shape(UiShape::RoundedRect, 0.35f, 0.05f, 0.3f, 0.6f, 1.f, 0.04f);
        pen.shape(UiShape::Rect, 0.33f, 0.05f, 0.34f, 0.08f, 0.7f);
    } else if (name == "rocket") {
        pen.shape(UiShape::RoundedRect, 0.1f, 0.38f, 0.6f, 0.24f, 1.f, 0.05f);
        pen.shape(UiShape::Ellipse, 0.55f, 0.38f, 0.38f, 0.24f);
        pen.shape(UiShape::Rect, 0.08f, 0.26f, 0.14f, 0.48f, 0.7f);
        pen.shape(UiShape::Rect, 0.6f, 0.38f, 0.05f, 0.24f, 0.6f);
    } else if (name == "flame") {
        pen.shape(UiShape::Ellipse, 0.2f, 0.05f, 0.6f, 0.6f);
        pen.shape(UiShape::Ellipse, 0.3f, 0.35f, 0.4f, 0.55f);
        pen.shape(UiShape::Ellipse, 0.4f, 0.62f, 0.2f, 0.33f);
        UiElement& core = pen.shape(UiShape::Ellipse, 0.35f, 0.1f, 0.3f, 0.35f);
        core.color = Vec4(glm::mix(Vec3(color), Vec3(1.f, 0.95f, 0.6f), 0.6f), color.a);
    } else if (name == "star") {
        pen.shape(UiShape::Rect, 0.2f, 0.2f, 0.6f, 0.6f);
        // The same square turned by 45 degrees, so the two together show eight corners.
        pen.shape(UiShape::Rect, 0.2f, 0.2f, 0.6f, 0.6f).rotation = 45.f;
        pen.shape(UiShape::Ellipse, 0.3f, 0.3f, 0.4f, 0.4f, 1.15f);
    } else if (name == "car") {
        pen.shape(UiShape::RoundedRect, 0.05f, 0.25f, 0.9f, 0.3f, 1.f, 0.06f);
        pen.shape(UiShape::RoundedRect, 0.25f, 0.45f, 0.45f, 0.25f, 1.f, 0.06f);
        pen.shape(UiShape::Rect, 0.32f, 0.5f, 0.14f, 0.14f, 0.35f);
        pen.shape(UiShape::Rect, 0.5f, 0.5f, 0.14f, 0.14f, 0.35f);
        pen.shape(UiShape::Ellipse, 0.14f, 0.12f, 0.22f, 0.22f, 0.2f);
        pen.shape(UiShape::Ellipse, 0.64f, 0.12f, 0.22f, 0.22f, 0.2f);
    } else if (name == "phone") {
        pen.shape(UiShape::RoundedRect, 0.28f, 0.05f, 0.44f, 0.9f, 1.f, 0.08f);
        pen.shape(UiShape::Rect, 0.33f, 0.18f, 0.34f, 0.64f, 0.25f);
        pen.shape(UiShape::Ellipse, 0.46f, 0.07f, 0.08f, 0.08f, 0.5f);
    } else {
        // The pen's constructor only computes its square, so an unknown name leaves the vector
        // untouched.
        return false;
    }
    return true;
}

}  // namespace engine::gl
