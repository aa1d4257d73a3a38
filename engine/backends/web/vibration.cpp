#include "engine/backends/web/vibration.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine::web {

void vibrate(float seconds) {
#ifdef __EMSCRIPTEN__
    const int ms = static_cast<int>(std::clamp(seconds, 0.f, 1.f) * 1000.f);
    // a page may not vibrate before the player's first tap: the browser then ignores the call
    EM_ASM(
        {
            if (navigator.vibrate) navigator.vibrate($0);
        },
        ms);
#else
    (void)seconds;
#endif
}

}  // namespace engine::web
