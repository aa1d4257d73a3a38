#include "engine/backends/web/safe_area.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace engine::web {

#ifdef __EMSCRIPTEN__
namespace {

// clang-format off: the script below is JavaScript
// An invisible element padded by the insets: its computed padding is their value in CSS pixels (env()
// cannot be read from script directly). Kept for the page's life.
EM_JS(int, readSafeArea, (float* out), {
    let probe = Module["deadlaneSafeAreaProbe"];
    if (!probe) {
        if (!document.body) return 0;
        probe = document.createElement("div");
        probe.setAttribute("aria-hidden", "true");
        probe.style.cssText = "position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;" +
                              "pointer-events:none;padding:env(safe-area-inset-top,0px) " +
                              "env(safe-area-inset-right,0px) env(safe-area-inset-bottom,0px) " +
                              "env(safe-area-inset-left,0px)";
        document.body.appendChild(probe);
        Module["deadlaneSafeAreaProbe"] = probe;
    }
    const style = getComputedStyle(probe);
    const px = function(v) {
        const n = parseFloat(v);
        return isFinite(n) && n > 0 ? n : 0;
    };
    HEAPF32[(out >> 2) + 0] = px(style.paddingLeft);
    HEAPF32[(out >> 2) + 1] = px(style.paddingRight);
    HEAPF32[(out >> 2) + 2] = px(style.paddingTop);
    HEAPF32[(out >> 2) + 3] = px(style.paddingBottom);
    return 1;
});
// clang-format on

}  // namespace

bool safeAreaInsets(Insets& out) {
    float edges[4] = {0, 0, 0, 0};
    if (!readSafeArea(edges)) return false;
    out = {edges[0], edges[1], edges[2], edges[3]};
    return true;
}
#else
bool safeAreaInsets(Insets&) {
    return false;
}
#endif

}  // namespace engine::web
