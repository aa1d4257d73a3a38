#pragma once
// Leaving a run from the pause overlay: whether there is a run to leave, and ending it as the fuel's end
// does (the record saved, the figures counted up, then the start screen).

#include "content/scene.h"

namespace app {

/// A run is on: the game screen shows, the manager is not switching screens, the car has not crashed.
bool runInProgress(const content::SceneRefs& refs);
/// Ends the run in progress through the game over; nothing when none is.
void quitRun(const content::SceneRefs& refs);

}  // namespace app
