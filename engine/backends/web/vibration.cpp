#include "engine/backends/web/vibration.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine::web {

#ifdef __EMSCRIPTEN__
namespace {

// A page may not vibrate before the player's first tap: the browser then ignores the call.
EM_JS(void, browserVibrate, (int ms), {
    if (navigator.vibrate) navigator.vibrate(ms);
});

}  // namespace
#endif

void vibrate(float seconds) {
#ifdef __EMSCRIPTEN__
    browserVibrate(static_cast<int>(std::clamp(seconds, 0.f, 1.f) * 1000.f));
#else
    (void)seconds;
#endif
}

}  // namespace engine::web
