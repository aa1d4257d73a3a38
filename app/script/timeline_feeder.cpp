/*
 * Plays a parsed timeline into the engine's input, frame by frame. A cursor moves through the
 * sorted events, and those that are due are applied in order. Keys, touches, tilt and platform go
 * straight to the input, while press, hold and release become touches at the centre of a named
 * control. Sliders are set directly on the scene object, and quit goes to a callback. Events that
 * find no target are logged and the run goes on.
 */
#include "app/script/timeline_feeder.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/object/world.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/widgets.h"

namespace app {
namespace {

// Real time is a sum of frame times, so an event at 1 s must not miss the frame that reads 0.9999999.
constexpr double kTimeEpsilon = 1e-9;  /// seconds

engine::Vec2 screenSize() {
    return {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

// Depth-first search for the first active slider of that name. An inactive object hides everything
// below it, and underCanvas, once true, stays true for all descendants. An object with the right
// name but no slider does not end the search; its children are still tried.
engine::Slider* sliderUnder(const engine::Object& o, const std::string& name, bool underCanvas) {
    if (!o.activeInHierarchy()) return nullptr;
    underCanvas = underCanvas || o.getComponent<engine::Canvas>();
    if (underCanvas && o.name() == name)
        if (auto* s = o.getComponent<engine::Slider>()) return s;
    for (auto* c : o.children())
        if (auto* s = sliderUnder(*c, name, underCanvas)) return s;
    return nullptr;
}

engine::Slider* findSlider(const engine::World& world, const std::string& name) {
    for (auto* root : world.roots())
        if (auto* s = sliderUnder(*root, name, false)) return s;
    return nullptr;
}

std::string where(const TimelineEvent& e) {
    return "Input timeline line " + std::to_string(e.line) + ": ";
}

}  // namespace

void TimelineFeeder::beginFrame(engine::World& world) {
    if (startsInputFrame_) input_.beginFrame();
    const double now = world.time().realTime();
    // Relies on the timeline being sorted, as the loop stops at the first event not yet due. A
    // long frame applies several: if the last one read 1.0 and this one reads 1.5, events at 1.1
    // and 1.4 both apply now. The cursor moves before apply runs, so pending() no longer counts
    // the event being applied.
    while (next_ < timeline_.size() && timeline_[next_].t <= now + kTimeEpsilon)
        apply(world, timeline_[next_++]);
}

void TimelineFeeder::apply(engine::World& world, const TimelineEvent& e) {
    using Verb = TimelineEvent::Verb;
    switch (e.verb) {
        case Verb::Key:
            input_.setKey(e.key, e.down);
            break;
        case Verb::Touch:
            input_.touch(e.fingerId, e.phase, e.position);
            break;
        case Verb::Tilt: {
            // Read, changed and written back, so that the y and z components keep their values.
            engine::Vec3 g = input_.acceleration();
            g.x = e.value;
            input_.setAcceleration(g);
            break;
        }
        case Verb::Platform:
            input_.setPlatform(e.platform);
            break;
        case Verb::Press:
            // The empty name marks a tap, which leaves nothing in fingers_ to release.
            fingerDown(world, e, "");
            break;
        case Verb::Hold:
            fingerDown(world, e, e.name);
            break;
        case Verb::Release: {
            auto it = std::find_if(fingers_.begin(), fingers_.end(),
                                   [&](const Finger& f) { return f.held == e.name; });
            if (it == fingers_.end()) break;  // the hold found nothing to press; it said so then
            // Lifts the finger where it went down, even if the control has moved since.
            input_.touch(it->id, engine::TouchPhase::Ended, it->position);
            fingers_.erase(it);
            break;
        }
        case Verb::Screen:
            // a window's own size stands in a windowed replay: its devices set the screen
            if (startsInputFrame_) engine::Screen::set(e.width, e.height);
            break;
        case Verb::Quit:
            if (quit_)
                quit_();
            else
                engine::log::error(where(e) + "this run has no Quit to start");
            break;
        case Verb::Slider:
            // No finger is involved, so the slider needs only to be active under a canvas when the
            // line falls due.
            if (engine::Slider* s = findSlider(world, e.name))
                s->setValue(e.value);
            else
                engine::log::error(where(e) + "no slider named '" + e.name + "' on screen");
            break;
    }
}

bool TimelineFeeder::fingerDown(engine::World& world, const TimelineEvent& e, std::string held) {
    engine::Vec2 centre;
    // The centre is looked up when the event applies, so it follows the current layout and screen
    // size. On failure no finger is stored, and a later release of that name finds nothing.
    if (!engine::UiEvents::centerOf(world, e.name, screenSize(), centre)) {
        engine::log::error(where(e) + "no on-screen control named '" + e.name + "'");
        return false;
    }
    const int id = spareFinger(kFirstSpareFinger, fingers_, input_);
    input_.touch(id, engine::TouchPhase::Began, centre);
    // a tap lifts at once; the input keeps its press for this frame and lifts it at the next
    if (held.empty())
        input_.touch(id, engine::TouchPhase::Ended, centre);
    else
        fingers_.push_back({id, centre, std::move(held)});
    return true;
}

}  // namespace app
