/*
 * Compares the world with what was last traced at each frame's end and writes a line only for a
 * difference.
 */
#include "app/trace_watcher.h"

#include <cmath>

#include "app/state_line.h"
#include "engine/object/world.h"

namespace app {
namespace {

// Scaled time is a sum of frame times: the frame that should read 1 s may read 0.9999999.
constexpr double kTimeEpsilon = 1e-9;  /// seconds

}  // namespace

// The first active screen in list order wins, so "start" hides "game" if both are on.
std::string TraceWatcher::activeScreen(const content::SceneRefs& refs) {
    const std::pair<const engine::ObjectRef*, const char*> screens[] = {
        {&refs.startScreen, "start"}, {&refs.gameScreen, "game"}, {&refs.trainingScreen, "training"}};
    for (auto& [ref, name] : screens)
        if (const engine::Object* o = ref->get(); o && o->activeSelf()) return name;
    return "";
}

void TraceWatcher::endFrame(engine::World& world) {
    if (std::string s = activeScreen(refs_); s != screen_) {
        // Stored even when empty, so a screen that closes and reopens is traced again.
        screen_ = std::move(s);
        if (!screen_.empty()) trace_.screen(screen_);
    }
    if (const float scale = world.time().timeScale(); scale != timeScale_) {
        timeScale_ = scale;
        trace_.timeScale(scale);
    }
    const auto seconds = static_cast<long long>(std::floor(world.time().time() + kTimeEpsilon));
    // A frame that jumps from 1.9 s to 4.2 s gives one state line, not three.
    if (seconds > wholeSeconds_) {
        wholeSeconds_ = seconds;
        TraceWriter::Line line = trace_.line("state");
        addState(world, refs_, line);
        trace_.write(line);
        trace_.flush();
    }
}

}  // namespace app
