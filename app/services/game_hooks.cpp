#include "app/services/game_hooks.h"

#include "app/trace/trace_writer.h"
#include "game/hud/flow_events.h"
#include "game/zombies/hit_events.h"

namespace app {

void connectGameHooks() {
    // Screens are read off the scene by the trace watcher each frame, which also catches a screen switched
    // on by other means.
    game::FlowEvents::messageShown = [](const std::string& text) { traceMessage(text); };
    game::HitEvents::hit = [](const game::Hit& h) {
        TraceWriter* writer = TraceWriter::current();
        if (!writer) return;
        const bool alive = h.alive == game::Hit::Alive::Alive;
        writer->hit(game::hitByName(h.by), h.what, game::hitZoneName(h.zone),
                    h.alive == game::Hit::Alive::NotAZombie ? nullptr : &alive);
    };
    game::HitEvents::crash = [](std::string_view into) {
        if (TraceWriter* writer = TraceWriter::current()) writer->crash(into);
    };
}

}  // namespace app
