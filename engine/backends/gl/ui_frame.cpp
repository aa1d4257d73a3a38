/*
 * Flattens the widgets under the active canvases into one list of shapes and texts in screen
 * pixels. buildInterface orders the canvases and gives each a starting UiSpace; InterfaceWalk then
 * descends from the canvas's children. Every object with a rect derives its own space from its
 * parent's, so position and scale accumulate on the way down. An object's elements are appended
 * before those of its children, which makes the order of the list the order of the hierarchy.
 * Label strings come from the caller's spare list while it lasts.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "engine/backends/gl/scene_frame.h"
#include "engine/backends/gl/ui_icons.h"
#include "engine/core/log.h"
#include "engine/object/object.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"

namespace engine::gl {

namespace {

Vec4 rgba(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

/// Maps a canvas's reference pixels to screen pixels: screen = layout * scale + offset. Objects' own
/// scales (pop-ups growing in) compose about their pivots.
struct UiSpace {
    engine::Rect layout;
    /// the canvas's safe area, in its reference pixels
    engine::Rect safe;
    Vec2 scale{1.f};
    Vec2 offset{0.f};
    // Summed down the hierarchy. toScreen leaves it out, so a turned parent turns its children's
    // shapes but does not swing their positions around itself.
    float rotation = 0.f;  /// degrees

    // A negative scale gives a negative size, which is turned back into a left or bottom edge with
    // a positive one: x 10, width 100, scale -1 and offset 200 give 190 and -100, returned as 90
    // and 100.
    UiRect toScreen(const engine::Rect& r) const {
        float x = r.x * scale.x + offset.x, y = r.y * scale.y + offset.y;
        float w = r.w * scale.x, h = r.h * scale.y;
        if (w < 0) x += w, w = -w;
        if (h < 0) y += h, h = -h;
        return {x, y, w, h};
    }
};

// Relies on TextAlign being numbered row by row from the top, left to right within a row: 5 gives
// 5 % 3 = 2, right, and 5 / 3 = 1, middle.
void alignment(TextAlign a, HAlign& h, VAlign& v) {
    const int i = static_cast<int>(a);
    h = i % 3 == 0 ? HAlign::Left : i % 3 == 1 ? HAlign::Center : HAlign::Right;
    v = i / 3 == 0 ? VAlign::Top : i / 3 == 1 ? VAlign::Middle : VAlign::Bottom;
}

FillMethod fillMethod(Image::Fill f) {
    switch (f) {
        case Image::Fill::None:
            return FillMethod::None;
        case Image::Fill::Horizontal:
            return FillMethod::Horizontal;
        case Image::Fill::Vertical:
            return FillMethod::Vertical;
        case Image::Fill::Radial:
            return FillMethod::Radial;
    }
    return FillMethod::None;
}

class InterfaceWalk {
public:
    InterfaceWalk(const SceneFrameTuning& tuning, std::vector<UiElement>& out,
                  std::vector<std::string>* spareTexts)
        : tuning_(tuning), out_(out), spareTexts_(spareTexts) {}

    void visit(const Object& o, const UiSpace& parent) {
        if (!o.activeInHierarchy()) return;
        UiSpace space = parent;
        if (const auto* r = o.getComponent<engine::UiRect>()) {
            // An object without a rect keeps its parent's layout and scale, and its own local
            // scale is ignored.
            space.layout = r->resolve(parent.layout, &parent.safe);
            const Vec2 pivot(space.layout.x + space.layout.w * r->pivot.x,
                             space.layout.y + space.layout.h * r->pivot.y);
            const Vec2 k(o.localScale().x, o.localScale().y);
            // Chosen so that the pivot stays put on screen while the rest scales about it. With
            // parent scale 2, offset 0, pivot 100 and k 0.5, the offset is 2 * (100 - 50) = 100
            // and the scale 1, so the pivot lands on 100 * 1 + 100 = 200, just as it did under the
            // parent.
            space.offset = parent.scale * (pivot - pivot * k) + parent.offset;
            space.scale = parent.scale * k;
        }
        const float z = o.localEulerAngles().z;
        // Angles above 180 become negative turns, so 350 counts as -10.
        space.rotation += z > 180.f ? z - 360.f : z;
        const UiRect rect = space.toScreen(space.layout);
        const float unit = std::abs(space.scale.y);  // screen pixels per reference pixel

        // Tints only images on this same object; those on child objects keep their colour.
        const Button* button = o.getComponent<Button>();
        for (const auto& owned : o.components()) {
            const Component* c = owned.get();
            if (!c->isActiveAndEnabled()) continue;
            if (const auto* img = componentCast<Image>(c)) {
                image(*img, button, rect, unit, space.rotation);
            } else if (const auto* raw = componentCast<RawImage>(c)) {
                picture(*raw, rect, space.rotation);
            } else if (const auto* label = componentCast<TextLabel>(c)) {
                text(*label, rect, unit);
            } else if (const auto* slider = componentCast<Slider>(c)) {
                // A slider with children leaves its looks to them; only a bare one gets the
                // built-in track and handle.
                if (o.childCount() == 0) sliderVisual(*slider, rect);
            }
        }
        for (const Object* child : o.children()) visit(*child, space);
    }

private:
    // Pressing darkens the colour but keeps its alpha, while a button that is not interactable
    // halves the alpha; both can apply at once. A disabled button changes nothing.
    Vec4 tinted(Vec4 color, const Button* button) const {
        if (!button || !button->isActiveAndEnabled()) return color;
        if (button->pressed()) color = Vec4(Vec3(color) * tuning_.pressedDarken, color.a);
        if (!button->interactable) color.a *= 0.5f;
        return color;
    }

    void image(const Image& img, const Button* button, const UiRect& rect, float unit, float rotation) {
        const Vec4 color = tinted(rgba(img.color), button);
        if (img.shape == Image::Shape::Icon) {
            if (!appendIcon(img.icon, rect, color, out_)) {
                static std::unordered_set<std::string> warned;  // once per name for the whole run
                if (warned.insert(img.icon).second) log::warning("ui: no built-in icon \"" + img.icon + "\"");
                out_.push_back(UiElement::makeShape(rect, color, UiShape::RoundedRect));
            }
            return;
        }
        UiElement e = UiElement::makeShape(rect, color);
        e.shape = img.shape == Image::Shape::RoundedRect ? UiShape::RoundedRect
                  : img.shape == Image::Shape::Circle    ? UiShape::Ellipse
                                                         : UiShape::Rect;
        e.cornerRadius = img.cornerRadius * unit;
        e.fill = fillMethod(img.fill);
        e.fillAmount = img.fillAmount;
        e.fillOrigin = img.fillOrigin;
        e.rotation = rotation;
        out_.push_back(e);
    }

    void picture(const RawImage& raw, const UiRect& rect, float rotation) {
        UiShape shape = UiShape::Rect;
        if (raw.picture == "glow") shape = UiShape::Glow;
        if (raw.picture == "circle") shape = UiShape::Ellipse;
        if (raw.picture == "ring") shape = UiShape::Ring;
        UiElement e = UiElement::makeShape(rect, rgba(raw.color), shape);
        e.rotation = rotation;
        out_.push_back(e);
    }

    void text(const TextLabel& label, const UiRect& rect, float unit) {
        if (label.text().empty()) return;
        TextStyle style;
        style.size = label.fontSize * unit;
        style.face = label.bold ? FontFace::Bold : FontFace::Regular;
        alignment(label.alignment, style.hAlign, style.vAlign);
        style.wrap = true;
        if (label.outline) {
            // Both widths follow the font size: at 40 pixels the default tuning gives an outline
            // of 2.8 and a drop of 2.4, and the outline never gets thinner than 1 pixel. The
            // drop's y is negative because y points up.
            style.outlineWidth = std::max(1.f, style.size * tuning_.textOutlineShare);
            const float drop = style.size * tuning_.textShadowShare;
            style.shadowOffset = {drop, -drop};
            style.shadowColor = {0.f, 0.f, 0.f, 0.45f};
            // dark text (a figure on a light card) gets a light rim instead of smudging into its outline
            const Color& c = label.color;
            // Brightness weighted by channel: pure red gives 0.2126 and counts as dark, pure green
            // gives 0.7152 and does not.
            if (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b < 0.35f) {
                style.outlineColor = {1.f, 1.f, 1.f, 0.6f};
                style.shadowColor.a = 0.f;
            }
        } else {
            style.outlineWidth = 0.f;
            style.shadowColor.a = 0.f;
        }
        std::string text;
        if (spareTexts_ && !spareTexts_->empty()) {
            text = std::move(spareTexts_->back());
            spareTexts_->pop_back();
        }
        text.reserve(FrameRoom::kTextBytes);
        // Overwrites whatever text a spare string still holds from the last frame, keeping its
        // capacity.
        text.assign(label.text());
        out_.push_back(UiElement::makeText(rect, std::move(text), style, rgba(label.color)));
    }

    void sliderVisual(const Slider& slider, const UiRect& rect) {
        const float span = slider.maxValue - slider.minValue;
        // An empty range would divide by zero, so it reads as 0. A reversed one works: value 3
        // between 10 and 0 gives -7 / -10 = 0.7.
        const float t = span != 0.f ? std::clamp((slider.value() - slider.minValue) / span, 0.f, 1.f) : 0.f;
        const float trackH = rect.height * 0.35f;
        const float handle = rect.height;
        // Inset by half a handle at each end, so the handle stays inside the rect. A 200 by 20
        // rect at x 0 gives a track from 10 to 190; at t = 0.5 the handle spans 90 to 110.
        const UiRect track{rect.x + handle * 0.5f, rect.y + (rect.height - trackH) * 0.5f,
                           std::max(rect.width - handle, 1.f), trackH};
        UiElement bg = UiElement::makeShape(track, tuning_.sliderTrack, UiShape::RoundedRect);
        bg.cornerRadius = trackH * 0.5f;
        out_.push_back(bg);
        // Keeps the full track's rect and is cut by fillAmount instead of being made narrower.
        UiElement fill = bg;
        fill.color = tuning_.sliderFill;
        fill.fill = FillMethod::Horizontal;
        fill.fillAmount = t;
        out_.push_back(fill);
        out_.push_back(
            UiElement::makeShape({track.x + track.width * t - handle * 0.5f, rect.y, handle, handle},
                                 tuning_.sliderHandle, UiShape::Ellipse));
    }

    const SceneFrameTuning& tuning_;
    std::vector<UiElement>& out_;
    std::vector<std::string>* spareTexts_;
};

}  // namespace

void buildInterface(const std::vector<const Object*>& canvases, Vec2 screen, const SceneFrameTuning& tuning,
                    std::vector<UiElement>& out, std::vector<std::string>* spareTexts) {
    // kept from frame to frame for its room; a handful of canvases: a stable insertion sort
    thread_local std::vector<std::pair<const Object*, const Canvas*>> ordered;
    ordered.clear();
    ordered.reserve(canvases.size());
    for (const Object* o : canvases) {
        const auto* c = o->getComponent<Canvas>();
        if (!c || !c->isActiveAndEnabled()) continue;
        ordered.emplace_back(o, c);
        // The strict comparison leaves canvases of equal order as they came: orders 2, 0, 2 end as
        // 0, first 2, second 2.
        for (size_t j = ordered.size() - 1; j > 0 && c->sortOrder < ordered[j - 1].second->sortOrder; --j)
            std::swap(ordered[j], ordered[j - 1]);
    }
    InterfaceWalk walk(tuning, out, spareTexts);
    for (const auto& [object, canvas] : ordered) {
        UiSpace space;
        space.layout = canvas->referenceRect(screen);
        space.safe = canvas->safeRect(screen);
        space.scale = Vec2(canvas->scale(screen));
        // Starts at the children, so widgets placed on the canvas object itself are not drawn.
        for (const Object* child : object->children()) walk.visit(*child, space);
    }
}

}  // namespace engine::gl
