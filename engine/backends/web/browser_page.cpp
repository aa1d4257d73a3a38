#include "engine/backends/web/browser_page.h"

#include <memory>
#include <system_error>

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#endif

namespace engine::web {

#ifdef __EMSCRIPTEN__
namespace {

void oneFrame(void* arg) {
    auto* frame = static_cast<std::function<bool()>*>(arg);
    if (!(*frame)()) {
        emscripten_cancel_main_loop();
        delete frame;
    }
}

// clang-format off: the script below is JavaScript
// Writes back run one at a time; one asked for while another runs follows it.
EM_JS(void, storageSetUp, (), {
    const s = {ready : false, busy : false, again : false};
    Module["deadlaneStorage"] = s;
    s.sync = function() {
        if (s.busy) {
            s.again = true;
            return;
        }
        s.busy = true;
        FS.syncfs(
            false, function(err) {
                s.busy = false;
                if (err) console.warn("storage: cannot save: " + err);
                if (Module["onStorageSaved"]) Module["onStorageSaved"](err);
                if (s.again) {
                    s.again = false;
                    s.sync();
                }
            });
    };
    document.addEventListener(
        "visibilitychange", function() {
            if (document.visibilityState == "hidden" && s.ready) s.sync();
        });
});

EM_JS(void, storageMount, (const char* folder), { FS.mount(IDBFS, {}, UTF8ToString(folder)); });

EM_JS(void, storageLoad, (), {
    FS.syncfs(
        true, function(err) {
            if (err) console.warn("storage: cannot read saved files: " + err);
            Module["deadlaneStorage"].ready = true;
        });
});

EM_JS(int, storageIsReady, (), {
    const s = Module["deadlaneStorage"];
    return s && s.ready ? 1 : 0;
});

EM_JS(void, storageSync, (), {
    const s = Module["deadlaneStorage"];
    if (s && s.ready) s.sync();
});

EM_JS(void, pageFirstFrame, (), {
    if (Module["onFirstFrame"]) Module["onFirstFrame"]();
});

// clang-format on

}  // namespace

void runFrameLoop(std::function<bool()> frame) {
    // 0: the browser's own frame rate (requestAnimationFrame); 1: never return to the caller.
    emscripten_set_main_loop_arg(oneFrame, new std::function<bool()>(std::move(frame)), 0, 1);
}

bool pageHidden() {
    EmscriptenVisibilityChangeEvent v{};
    return emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS && v.hidden;
}

void mountStorage(const std::vector<std::filesystem::path>& folders) {
    storageSetUp();
    for (const auto& folder : folders) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        storageMount(folder.c_str());
    }
    storageLoad();
}

bool storageReady() {
    return storageIsReady() != 0;
}

void syncStorage() {
    storageSync();
}

void firstFrameShown() {
    pageFirstFrame();
}
#else
// NOLINTNEXTLINE(performance-unnecessary-value-param): by value as the browser build's, which keeps it
void runFrameLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}
bool pageHidden() {
    return false;
}
void mountStorage(const std::vector<std::filesystem::path>&) {}
bool storageReady() {
    return true;
}
void syncStorage() {}
void firstFrameShown() {}
#endif

}  // namespace engine::web
