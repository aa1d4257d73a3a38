#pragma once
// Where the runners meet the game's process-wide state: its listeners and its static fields.

namespace app {

/// Connects the game's listeners to the trace (pop-up messages to app::traceMessage). Safe to call more
/// than once; a run without a trace traces nothing.
void connectGameHooks();

/// Puts the game's static fields back as a fresh process has them, so a second run in one process (a test)
/// starts like the first. Every static field the game keeps across scene builds belongs here.
void resetGameState();

}  // namespace app
