/*
 * Walks object trees to find the buttons and sliders that sit under a canvas, then prints them,
 * reports which can be pressed now, or gathers names to check an input timeline against. Each walk
 * is a depth-first recursion from the world's roots that carries an under-a-canvas flag downward.
 * The per-frame query keeps its walk's result in a file-wide cache, while the scene-wide helpers
 * build a throwaway world instead.
 */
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
    // The flag is passed by value, so a canvas marks itself and its descendants but not its
    // siblings.
    underCanvas = underCanvas || o.getComponent<engine::Canvas>();
    if (underCanvas) {
        if (auto* b = o.getComponent<engine::Button>()) out << o.name() << '\t' << b->actionName << '\n';
        if (auto* s = o.getComponent<engine::Slider>()) out << o.name() << '\t' << s->actionName << '\n';
    }
    for (auto* c : o.children()) listUnder(*c, underCanvas, out);
}

/// The objects under a canvas with a button or a slider, in tree order, active or not.
void controlsUnder(const engine::Object& o, bool underCanvas, std::vector<const engine::Object*>& out) {
    underCanvas = underCanvas || o.getComponent<engine::Canvas>();
    if (underCanvas && (o.getComponent<engine::Button>() || o.getComponent<engine::Slider>()))
        out.push_back(&o);
    for (auto* c : o.children()) controlsUnder(*c, underCanvas, out);
}

// Listed again only when the world's structure changes: walking every object each frame (the trace asks
// once a frame) cost a phone's page a twentieth of its script.
struct ControlObjects {
    // Version the list was built at; the borrowed pointers below are used only while it equals the
    // world's own.
    uint64_t structureVersion = 0;
    std::vector<const engine::Object*> objects;
};
ControlObjects g_controls;

}  // namespace

void pressableControls(const engine::World& world, engine::Vec2 screen, std::vector<PressableControl>& out) {
    out.clear();
    if (g_controls.structureVersion != world.structureVersion()) {
        g_controls.objects.clear();
        for (auto* root : world.roots()) controlsUnder(*root, false, g_controls.objects);
        g_controls.structureVersion = world.structureVersion();
    }
    for (const engine::Object* o : g_controls.objects) {
        // State is tested on every call, since the cached list also holds hidden and disabled
        // controls.
        if (!o->activeInHierarchy()) continue;
        auto* b = o->getComponent<engine::Button>();
        auto* s = o->getComponent<engine::Slider>();
        // Only a button has an interactable test; a slider needs just to be active and enabled.
        if ((b && b->isActiveAndEnabled() && b->interactable) || (s && s->isActiveAndEnabled())) {
            const engine::Rect touch = engine::touchRect(*o, screen);
            out.push_back({o->name(), touch.center(), {touch.w, touch.h}});
        }
    }
}

void listControls(const engine::World& world, std::ostream& out) {
    for (auto* root : world.roots()) listUnder(*root, false, out);
}

namespace {

void namesUnder(const engine::Object& o, bool underCanvas, ControlNames& names) {
    underCanvas = underCanvas || o.getComponent<engine::Canvas>();
    if (underCanvas) {
        // Any object under a canvas is entered here, even one with neither button nor slider;
        // sliders go into a second set as well.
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
    // Parsed into a local, so out keeps its old contents when loading or the name check fails.
    Timeline timeline;
    if (!loadTimeline(path, timeline, error)) return false;
    // Only these four verbs need the scene built; a timeline of other events skips that work.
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
