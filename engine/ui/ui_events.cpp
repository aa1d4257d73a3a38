#include "engine/ui/ui_events.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/object/world.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"

namespace engine {
namespace {

// Walks in drawing order, so the last match is the topmost.
template <class Visit>
void walkInterface(const Object& o, bool underCanvas, Visit& visit) {
    if (!o.activeInHierarchy()) return;
    underCanvas = underCanvas || o.getComponent<Canvas>() != nullptr;
    if (underCanvas) visit(o);
    for (auto* c : o.children()) walkInterface(*c, underCanvas, visit);
}

}  // namespace

Button* UiEvents::buttonAt(const World& world, Vec2 p, Vec2 screen) {
    Button* top = nullptr;
    auto visit = [&](const Object& o) {
        auto* b = o.getComponent<Button>();
        if (b && b->isActiveAndEnabled() && b->interactable && screenRect(o, screen).contains(p)) top = b;
    };
    for (auto* r : world.roots()) walkInterface(*r, false, visit);
    return top;
}

bool UiEvents::overInterface(const World& world, Vec2 p, Vec2 screen) {
    bool over = false;
    auto visit = [&](const Object& o) {
        if (over) return;
        auto* b = o.getComponent<Button>();
        auto* img = o.getComponent<Image>();
        const bool takes = (b && b->isActiveAndEnabled()) || (img && img->isActiveAndEnabled() && img->raycastTarget);
        if (takes && screenRect(o, screen).contains(p)) over = true;
    };
    for (auto* r : world.roots()) walkInterface(*r, false, visit);
    return over;
}

bool UiEvents::centerOf(const World& world, std::string_view name, Vec2 screen, Vec2& out) {
    bool found = false;
    auto visit = [&](const Object& o) {
        if (!found && o.name() == name) {
            out = screenRect(o, screen).center();
            found = true;
        }
    };
    for (auto* r : world.roots()) walkInterface(*r, false, visit);
    return found;
}

bool UiEvents::fingerOnInterface(int fingerId) const {
    return std::any_of(held_.begin(), held_.end(),
                       [&](const Held& h) { return h.fingerId == fingerId && h.onInterface; });
}

void UiEvents::beginFrame(World& world) {
    const Vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    for (const Touch& t : input_.touches()) {
        if (t.phase == TouchPhase::Began) {
            Button* b = buttonAt(world, t.position, screen);
            held_.push_back({t.fingerId, Ref<Button>(b), b || overInterface(world, t.position, screen)});
            if (b) b->pointerDown();
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            for (auto it = held_.begin(); it != held_.end(); ++it) {
                if (it->fingerId != t.fingerId) continue;
                if (Button* b = it->button.get()) {
                    const bool inside = t.phase == TouchPhase::Ended && buttonAt(world, t.position, screen) == b;
                    b->pointerUp(inside);
                }
                held_.erase(it);
                break;
            }
        }
    }
}

}  // namespace engine
