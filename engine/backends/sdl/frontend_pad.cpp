/*
 * Runs the pad mapping for one frame, lending the world and the screen size to the hold locator
 * through members for just that call.
 */
#include "engine/backends/sdl/frontend_pad.h"

#include "engine/ui/ui_events.h"

namespace engine::sdl {

void FrontendPad::reset(const PadTuning& tuning, std::string holdControl) {
    tuning_ = tuning;
    state_ = {};
    holdControl_ = std::move(holdControl);
}

// mapPad calls back through a plain function pointer, so the object comes in as the context.
bool FrontendPad::locateHold(void* self, Vec2& centre) {
    const auto* pad = static_cast<const FrontendPad*>(self);
    if (!pad->world_) return false;
    return UiEvents::centerOf(*pad->world_, pad->holdControl_, pad->screen_, centre);
}

void FrontendPad::map(const World& world, float realSeconds, RawInput& raw) {
    PadFrame frame;
    frame.dt = realSeconds;
    frame.screen = Vec2(float(raw.drawableWidth), float(raw.drawableHeight));
    if (!holdControl_.empty()) {
        frame.locateHold = &FrontendPad::locateHold;
        frame.context = this;
    }
    world_ = &world;
    screen_ = frame.screen;
    mapPad(raw.pad, frame, tuning_, state_, raw);
    // The world is only borrowed for the call; clearing the pointer keeps a stale one from being
    // searched later.
    world_ = nullptr;
}

}  // namespace engine::sdl
