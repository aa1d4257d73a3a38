/*
 * Connects the game's and engine's event callbacks to the run's trace and to haptic feedback. The
 * callbacks capture nothing and look up the current trace writer at each event, so they also work
 * when there is none.
 */
#include "app/services/game_hooks.h"

#include "app/trace/trace_writer.h"
#include "content/haptic_tuning.h"
#include "engine/platform/haptics.h"
#include "engine/platform/settings_store.h"
#include "game/hud/flow_events.h"
#include "game/zombies/hit_events.h"

namespace app {
namespace {

void feel(const content::HapticFeel& f) {
    // A missing setting counts as 1, so haptics are on until the stored value is 0.
    if (engine::settings().getInt(content::kHapticsKey, 1) == 0) return;
    engine::haptics().pulse(f.kind, f.strength, f.seconds);
}

}  // namespace

void connectGameHooks() {
    // Screens are read off the scene by the trace watcher each frame, which also catches a screen switched
    // on by other means.
    game::FlowEvents::messageShown = [](const std::string& text) { traceMessage(text); };
    game::HitEvents::hit = [](const game::Hit& h) {
        const bool alive = h.alive == game::Hit::Alive::Alive;
        // The null pointer gives the trace a third state beside alive and dead, for things that
        // are not zombies.
        if (TraceWriter* writer = TraceWriter::current())
            writer->hit(game::hitByName(h.by), h.what, game::hitZoneName(h.zone),
                        h.alive == game::Hit::Alive::NotAZombie ? nullptr : &alive);
        // Only a bullet to the head of a zombie reported alive is felt.
        if (h.by == game::Hit::By::Bullet && h.zone == game::Hit::Zone::Head && alive)
            feel(content::kHeadShotFeel);
    };
    game::HitEvents::crash = [](std::string_view into) {
        if (TraceWriter* writer = TraceWriter::current()) writer->crash(into);
        feel(content::kCrashFeel);
    };
    game::HitEvents::barrelBlast = [] { feel(content::kBlastFeel); };
    engine::haptics().setListener([](const engine::HapticPulse& p) {
        if (TraceWriter* writer = TraceWriter::current()) writer->haptic(p.kind, p.strength, p.seconds);
    });
}

}  // namespace app
