#pragma once
// Where the runners meet the game's process-wide listeners.

namespace app {

/// Connects the game's listeners to the trace (pop-up messages to app::traceMessage). Safe to call more
/// than once; a run without a trace traces nothing. The static fields are put back by
/// content::resetGameState.
void connectGameHooks();

}  // namespace app
