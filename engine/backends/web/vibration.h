#pragma once
// The phone's vibration (navigator.vibrate) in the browser build, where the browser offers it; nothing
// where it does not (a desktop browser, iOS Safari) and outside the browser build.

namespace engine::web {

/// Vibrates for that many seconds (0..1).
void vibrate(float seconds);

}  // namespace engine::web
