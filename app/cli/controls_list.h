#pragma once
// --list-controls: every on-screen control of the built-in scene and what it calls.

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/script/input_timeline.h"
#include "engine/core/math.h"

namespace engine {
class World;
}

namespace app {

/// One line per button or slider under a canvas, shown or not, in hierarchy order: "name\taction".
void listControls(const engine::World& world, std::ostream& out);

/// A control a finger can press, in screen pixels (y grows upward).
struct PressableControl {
    std::string name;
    engine::Vec2 centre;
    /// the touch area's width and height, about the centre
    engine::Vec2 touchSize;
};

/// The buttons and sliders a finger can press now (shown, enabled, interactable), in hierarchy order, on a
/// screen of that size.
void pressableControls(const engine::World& world, engine::Vec2 screen, std::vector<PressableControl>& out);

/// Builds the scene in a world of its own and lists its controls. Returns the exit status.
int runListControls(std::ostream& out);

/// The names of the built-in scene's controls, shown or not, from a world of its own.
ControlNames sceneControlNames();

/// loadTimeline, then checkControlNames against the built-in scene when the timeline names any control.
bool loadTimelineForScene(const std::string& path, Timeline& out, std::string& error);

}  // namespace app
