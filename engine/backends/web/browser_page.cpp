/*
 * Links the game to the browser page: the page's frame callback drives the game's loop, and small
 * scripts carry pause requests in and game state out through Module. The page's hooks are
 * optional, and one that is not set is skipped. Outside the browser the same functions loop
 * directly or do nothing.
 */
#include "engine/backends/web/browser_page.h"

#include <memory>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#endif

namespace engine::web {

const char* pauseRequestText(PauseRequest request) {
    switch (request) {
        case PauseRequest::None:
            break;
        case PauseRequest::Hidden:
            return "the page was hidden";
        case PauseRequest::Upright:
            return "the phone was turned upright";
        case PauseRequest::Blur:
            return "the page lost the focus";
        case PauseRequest::Button:
            return "the pause button";
    }
    return "nothing";
}

#ifdef __EMSCRIPTEN__
namespace {

// arg is the heap copy made by runFrameLoop. It is deleted only after the loop is cancelled, as
// each frame calls through it.
void oneFrame(void* arg) {
    auto* frame = static_cast<std::function<bool()>*>(arg);
    if (!(*frame)()) {
        emscripten_cancel_main_loop();
        delete frame;
    }
}

// The scripts below are JavaScript.
// clang-format off
// deadlanePage.pauseAsked: 0 or the PauseRequest the page's script last set.
EM_JS(int, pageTakePause, (), {
    const page = Module["deadlanePage"];
    if (!page || !page.pauseAsked) return 0;
    const asked = page.pauseAsked;
    page.pauseAsked = 0;
    return asked;
});

EM_JS(void, pageGameState, (int runOn, int paused), {
    if (Module["onGameState"]) Module["onGameState"](runOn != 0, paused != 0);
});

EM_JS(void, pageFirstFrame, (), {
    if (Module["onFirstFrame"]) Module["onFirstFrame"]();
});

// Strings reach the script as addresses in the program's memory, so UTF8ToString has to turn them
// into JavaScript text.
EM_JS(void, pageCannotRun, (const char* missing, const char* detail), {
    if (Module["onCannotRun"]) Module["onCannotRun"](UTF8ToString(missing), UTF8ToString(detail));
});

// clang-format on

}  // namespace

// The last argument ends the caller by a JavaScript exception, so code after this call does not
// run. The function is therefore moved to the heap, where oneFrame finds and finally frees it.
void runFrameLoop(std::function<bool()> frame) {
    // 0: the browser's own frame rate (requestAnimationFrame); 1: never return to the caller.
    emscripten_set_main_loop_arg(oneFrame, new std::function<bool()>(std::move(frame)), 0, 1);
}

bool pageHidden() {
    // If the browser cannot tell, the page counts as visible and the game goes on.
    EmscriptenVisibilityChangeEvent v{};
    return emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS && v.hidden;
}

PauseRequest takePauseRequest() {
    const int asked = pageTakePause();
    // The number comes from the page's script, so it is checked before the cast: 1 to 4 are Hidden
    // to Button, and a 5 becomes None.
    return asked >= int(PauseRequest::Hidden) && asked <= int(PauseRequest::Button) ? PauseRequest(asked)
                                                                                    : PauseRequest::None;
}

void showGameState(bool runOn, bool paused) {
    pageGameState(runOn ? 1 : 0, paused ? 1 : 0);
}

void firstFrameShown() {
    pageFirstFrame();
}

void cannotRun(const char* missing, const char* detail) {
    pageCannotRun(missing, detail);
}
#else
// NOLINTNEXTLINE(performance-unnecessary-value-param): by value as the browser build's, which keeps it
void runFrameLoop(std::function<bool()> frame) {
    // Unlike in the browser, this returns to the caller once frame() gives false.
    while (frame()) {
    }
}
bool pageHidden() {
    return false;
}
PauseRequest takePauseRequest() {
    return PauseRequest::None;
}
void showGameState(bool, bool) {}
void firstFrameShown() {}
void cannotRun(const char*, const char*) {}
#endif

}  // namespace engine::web
