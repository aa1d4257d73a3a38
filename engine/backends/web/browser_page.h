#pragma once
// The page around the browser build: its frame loop, its visibility, what the page's script asks of the
// game (a pause) and what it is told (the first frame, a run on or paused, a device the game cannot use).
// Outside the browser build these do the plain thing: the loop runs until it is told to stop, the page is
// always visible and asks nothing.

#include <functional>

namespace engine::web {

/// Calls frame() once per display frame until it returns false. In the browser this returns at once
/// and never again: whatever frame() needs must live on the heap.
void runFrameLoop(std::function<bool()> frame);

/// The page is hidden (another tab, the phone's screen off).
bool pageHidden();

/// Why the page asks for the run to pause (the page's script asks only while a run is on).
enum class PauseRequest { None, Hidden, Upright, Blur, Button };
/// The page's latest request since the last call, then None.
PauseRequest takePauseRequest();
/// "the page was hidden", ...: for the log.
const char* pauseRequestText(PauseRequest request);

/// Tells the page's script whether a run is on and whether the game is paused (it shows the pause
/// button of a touch screen, and suspends or resumes the page's sound).
void showGameState(bool runOn, bool paused);

/// Tells the page's script that the game has drawn its first frame (it hides the loading bar).
void firstFrameShown();
/// Tells the page's script that the game cannot run here: `missing` is "webgl2" (no context could be made)
/// and `detail` the reason, for the page that says what to try.
void cannotRun(const char* missing, const char* detail);

}  // namespace engine::web
