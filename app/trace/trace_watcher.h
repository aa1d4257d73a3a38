#pragma once
// The trace lines no listener reports: the active screen, the time scale, a state line each time
// scaled time passes a whole second, the controls a finger can press with where they are on the
// screen and how large their touch areas are, each time that set or its places change, and what the
// laser sight ends on, each time that changes. Checked at the end of every frame.

#include <string>
#include <utility>
#include <vector>

#include "app/cli/controls_list.h"
#include "app/trace/trace_writer.h"
#include "content/scene.h"
#include "content/shown_screen.h"
#include "engine/object/system.h"

namespace app {

class TraceWatcher : public engine::System {
public:
    TraceWatcher(TraceWriter& trace, const content::SceneRefs& refs) : trace_(trace), refs_(refs) {}

    void endFrame(engine::World& world) override;

private:
    TraceWriter& trace_;
    content::SceneRefs refs_;
    content::ShownScreen screen_ = content::ShownScreen::None;
    float timeScale_ = 1;
    long long wholeSeconds_ = 0;
    void traceControls(engine::World& world);
    void traceLaser();
    /// the tag the laser was last traced ending on; empty for nothing, or no laser shown
    std::string laserOn_;
    std::vector<PressableControl> pressable_;
    std::string pressableKey_;  // where they were and the screen size when last traced
    std::string key_;
};

}  // namespace app
