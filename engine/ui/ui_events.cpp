/*
 * Turns each frame's touches into button presses and slider drags. beginFrame asks hitAt what a
 * new finger landed on and keeps the answer in held_; later moves and the lift go by that entry,
 * so a finger stays with the control it went down on. hitAt walks the active objects under a
 * canvas, first against their drawn rects, then against the grown touch areas. buttonAt, sliderAt
 * and overInterface run the same search and leave held_ alone.
 */
#include "engine/ui/ui_events.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/object/world.h"
#include "engine/render/screen.h"
#include "engine/ui/touch_area.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

// Walks in drawing order, so the last match is the topmost.
template <class Visit>
void walkInterface(const Object& o, bool underCanvas, Visit& visit) {
    // Drops the whole subtree, so nothing below an inactive object can be hit or found by name.
    if (!o.activeInHierarchy()) return;
    underCanvas = underCanvas || o.getComponent<Canvas>() != nullptr;
    if (underCanvas) visit(o);
    for (auto* c : o.children()) walkInterface(*c, underCanvas, visit);
}

/// What the topmost element under a point that takes presses belongs to.
struct Hit {
    bool over = false;
    Button* button = nullptr;
    Slider* slider = nullptr;
};

// Looks at the enabled state only. A button with interactable off still counts here and blocks
// what lies below; buttonAt and beginFrame then refuse to press it.
Button* liveButton(const Object& o) {
    auto* b = o.getComponent<Button>();
    return b && b->isActiveAndEnabled() ? b : nullptr;
}

Slider* liveSlider(const Object& o) {
    auto* s = o.getComponent<Slider>();
    return s && s->isActiveAndEnabled() ? s : nullptr;
}

Hit hitAt(const World& world, Vec2 p, Vec2 screen) {
    Hit top;
    auto visit = [&](const Object& o) {
        Button* b = liveButton(o);
        Slider* s = liveSlider(o);
        auto* img = o.getComponent<Image>();
        const bool target = img && img->isActiveAndEnabled() && img->raycastTarget;
        if (!b && !s && !target) return;
        if (!screenRect(o, screen).contains(p)) return;
        // a press target inside a control (an icon on a button) presses that control
        for (const Object* up = &o; up && !b && !s; up = up->parent()) {
            b = liveButton(*up);
            s = liveSlider(*up);
        }
        // Overwrites any earlier hit, since later visits are drawn on top. An object with both
        // controls counts as a button, so a hit never names two.
        top = {true, b, b ? nullptr : s};
    };
    for (auto* r : world.roots()) walkInterface(*r, false, visit);
    if (top.over) return top;
    // Nothing drawn under the finger: the control whose touch area holds it, the nearest centre first (the
    // topmost of equals), so that a grown area never takes a press from a neighbour's face.
    float nearest = 0.f;
    auto grown = [&](const Object& o) {
        Button* b = liveButton(o);
        Slider* s = b ? nullptr : liveSlider(o);
        if (!b && !s) return;
        const Rect drawn = screenRect(o, screen);
        if (!touchRect(drawn).contains(p)) return;
        const Vec2 d = drawn.center() - p;
        const float distance = glm::dot(d, d);
        // Squared distances are enough for comparing. The test on top.over lets the first
        // candidate in although nearest starts at 0.
        if (top.over && distance > nearest) return;
        nearest = distance;
        top = {true, b, s};
    };
    for (auto* r : world.roots()) walkInterface(*r, false, grown);
    return top;
}

Vec2 screenSize() {
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void drag(Slider& slider, Vec2 at, Vec2 screen) {
    // A slider switched off while a finger holds it keeps its value.
    if (!slider.isActiveAndEnabled()) return;
    slider.setValue(UiEvents::sliderValueAt(slider, screenRect(slider.object(), screen), at));
}

}  // namespace

UiEvents::UiEvents(Input& input) : input_(input) {
    held_.reserve(Input::kMaxFingers);
}

Button* UiEvents::buttonAt(const World& world, Vec2 p, Vec2 screen) {
    Button* b = hitAt(world, p, screen).button;
    return b && b->interactable ? b : nullptr;
}

Slider* UiEvents::sliderAt(const World& world, Vec2 p, Vec2 screen) {
    return hitAt(world, p, screen).slider;
}

bool UiEvents::overInterface(const World& world, Vec2 p, Vec2 screen) {
    return hitAt(world, p, screen).over;
}

// For a rect at x 100, 220 wide and 20 high, the handle's centre travels 200 pixels, from 110 to
// 310; a finger at x 160 gives t = 0.25. Beyond the ends t clamps to 0 or 1.
float UiEvents::sliderValueAt(const Slider& slider, const Rect& rect, Vec2 p) {
    const float handle = rect.h;
    // The floor of 1 avoids dividing by zero or a negative when the rect is no wider than it is
    // high.
    const float travel = std::max(rect.w - handle, 1.f);
    const float t = std::clamp((p.x - (rect.x + handle * 0.5f)) / travel, 0.f, 1.f);
    return slider.minValue + t * (slider.maxValue - slider.minValue);
}

bool UiEvents::centerOf(const World& world, std::string_view name, Vec2 screen, Vec2& out) {
    bool found = false;
    auto visit = [&](const Object& o) {
        // The first match in drawing order wins; without a match, out keeps what the caller put
        // there.
        if (!found && o.name() == name) {
            out = screenRect(o, screen).center();
            found = true;
        }
    };
    for (auto* r : world.roots()) walkInterface(*r, false, visit);
    return found;
}

// Goes by where the finger went down: sliding off a control keeps this true, and a finger that
// began on the game stays the game's when it crosses a button.
bool UiEvents::fingerOnInterface(int fingerId) const {
    return std::any_of(held_.begin(), held_.end(),
                       [&](const Held& h) { return h.fingerId == fingerId && h.onInterface; });
}

// A held button hears pointerUp even when the touch was cancelled, so that its press is ended. It
// counts as inside only on a real lift with that same button still the one a press there would
// reach.
void UiEvents::release(Held& held, const World& world, Vec2 at, bool ended, Vec2 screen) {
    if (Slider* s = held.slider.get(); s && ended) drag(*s, at, screen);
    if (Button* b = held.button.get()) b->pointerUp(ended && buttonAt(world, at, screen) == b);
}

void UiEvents::beginFrame(World& world) {
    const Vec2 screen = screenSize();
    const auto& touches = input_.touches();
    // A finger the input no longer tracks (its state was cleared) lets go of what it held.
    std::erase_if(held_, [&](Held& h) {
        const bool tracked = std::any_of(touches.begin(), touches.end(),
                                         [&](const Touch& t) { return t.fingerId == h.fingerId; });
        // With ended false the empty position is never read, and no tap can come of it.
        if (!tracked) release(h, world, {}, false, screen);
        return !tracked;
    });
    for (const Touch& t : touches) {
        auto it =
            std::find_if(held_.begin(), held_.end(), [&](const Held& h) { return h.fingerId == t.fingerId; });
        switch (t.phase) {
            case TouchPhase::Began: {
                if (it != held_.end()) {  // went down again without lifting
                    release(*it, world, t.position, false, screen);
                    held_.erase(it);
                }
                const Hit hit = hitAt(world, t.position, screen);
                Button* b = hit.button && hit.button->interactable ? hit.button : nullptr;
                // Recorded even when nothing was hit, with onInterface false. A button that is not
                // interactable is left out, but hit.over still marks the finger as the
                // interface's.
                held_.push_back({t.fingerId, Ref<Button>(b), Ref<Slider>(hit.slider), hit.over});
                if (b) b->pointerDown();
                // The handle jumps to the finger at once, without waiting for a move.
                if (hit.slider) drag(*hit.slider, t.position, screen);
                break;
            }
            case TouchPhase::Moved:
                // Buttons ignore moves; whether the finger is still over one is decided at the
                // lift.
                if (it != held_.end())
                    if (Slider* s = it->slider.get()) drag(*s, t.position, screen);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (it == held_.end()) break;
                release(*it, world, t.position, t.phase == TouchPhase::Ended, screen);
                held_.erase(std::find_if(held_.begin(), held_.end(),
                                         [&](const Held& h) { return h.fingerId == t.fingerId; }));
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
}

}  // namespace engine
