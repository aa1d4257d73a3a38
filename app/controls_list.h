#pragma once
// --list-controls: every on-screen control of the built-in scene and what it calls.

#include <ostream>

namespace engine {
class World;
}

namespace app {

/// One line per button or slider under a canvas, shown or not, in hierarchy order: "name\taction".
void listControls(const engine::World& world, std::ostream& out);

/// Builds the scene in a world of its own and lists its controls. Returns the exit status.
int runListControls(std::ostream& out);

}  // namespace app
