#include "app/cli/controls_list.h"

#include <algorithm>

#include "content/scene.h"
#include "engine/object/world.h"
#include "engine/ui/touch_area.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"

namespace app {
namespace {

void listUnder(const engine::Object& o, bool underCanvas, std::ostream& out) {
    underCanvas = underCanvas || o.getComponent<engine::Canvas>();
    if (underCanvas) {
        if (auto* b = o.getComponent<engine::Button>()) out << o.name() << '\t' << b->actionName << '\n';
        if (auto* s = o.getComponent<engine::Slider>()) out << o.name() << '\t' << s->actionName << '\n';
    }
    for (auto* c : o.children()) listUnder(*c, underCanvas, out);
}

void pressableUnder(const engine::Object& o, bool underCanvas, engine::Vec2 screen,
                    std::vector<PressableControl>& out) {
    if (!o.activeInHierarchy()) return;
    underCanvas = underCanvas || o.getComponent<engine::Canvas>();
    if (underCanvas) {
        auto* b = o.getComponent<engine::Button>();
        auto* s = o.getComponent<engine::Slider>();
        if ((b && b->isActiveAndEnabled() && b->interactable) || (s && s->isActiveAndEnabled())) {
            const engine::Rect touch = engine::touchRect(o, screen);
            out.push_back({o.name(), touch.center(), {touch.w, touch.h}});
        }
    }
    for (auto* c : o.children()) pressableUnder(*c, underCanvas, screen, out);
}

}  // namespace

void pressableControls(const engine::World& world, engine::Vec2 screen, std::vector<PressableControl>& out) {
    out.clear();
    for (auto* root : world.roots()) pressableUnder(*root, false, screen, out);
}

void listControls(const engine::World& world, std::ostream& out) {
    for (auto* root : world.roots()) listUnder(*root, false, out);
}

namespace {

void namesUnder(const engine::Object& o, bool underCanvas, ControlNames& names) {
    underCanvas = underCanvas || o.getComponent<engine::Canvas>();
    if (underCanvas) {
        names.controls.insert(o.name());
        if (o.getComponent<engine::Slider>()) names.sliders.insert(o.name());
    }
    for (auto* c : o.children()) namesUnder(*c, underCanvas, names);
}

}  // namespace

ControlNames sceneControlNames() {
    engine::World world;
    content::buildScene(world);
    ControlNames names;
    for (auto* root : world.roots()) namesUnder(*root, false, names);
    return names;
}

bool loadTimelineForScene(const std::string& path, Timeline& out, std::string& error) {
    Timeline timeline;
    if (!loadTimeline(path, timeline, error)) return false;
    const bool named = std::any_of(timeline.begin(), timeline.end(), [](const TimelineEvent& e) {
        return e.verb == TimelineEvent::Verb::Press || e.verb == TimelineEvent::Verb::Hold ||
               e.verb == TimelineEvent::Verb::Release || e.verb == TimelineEvent::Verb::Slider;
    });
    if (named && !checkControlNames(timeline, sceneControlNames(), path, error)) return false;
    out = std::move(timeline);
    return true;
}

int runListControls(std::ostream& out) {
    engine::World world;
    content::buildScene(world);
    listControls(world, out);
    return 0;
}

}  // namespace app
