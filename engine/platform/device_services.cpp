/*
 * Opens links by starting an external program, or a browser tab in the Emscripten build, and keeps
 * track of the processes it started. A URL is checked first, then finished openers are collected,
 * and only then is a new one spawned and its process id stored. That id stays in the list until a
 * wait call has collected the process. Game code reaches the current instance through a global
 * pointer, with a lazily built default behind it.
 */
#include "engine/platform/device_services.h"

#include <spawn.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"

extern char** environ;

namespace engine {
namespace {

constexpr const char* kOpener = "xdg-open";
constexpr size_t kLoggedUrlChars = 200;

DeviceServices* g_current = nullptr;

#ifdef __EMSCRIPTEN__
EM_JS(void, browserOpen, (const char* url), { window.open(UTF8ToString(url), "_blank", "noopener"); });
#endif

bool isControl(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass as below 0x20; the cast
    // keeps UTF-8 text from being treated as control characters.
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

// A refused URL may hold line breaks or escape sequences: the log must show them, not obey them.
std::string printable(std::string_view url) {
    std::string out;
    for (char c : url.substr(0, kLoggedUrlChars)) {
        if (isControl(c)) {
            // Backslash, x, two digits and the terminator fill the five bytes exactly; a line feed
            // becomes \x0a.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    if (url.size() > kLoggedUrlChars) out += "...";
    return out;
}

}  // namespace

DeviceServices::~DeviceServices() {
    // Openers still running (a browser started in the foreground) are left alone.
    reapFinishedOpeners();
    // Without this, deviceServices() would go on returning a destroyed object.
    if (g_current == this) g_current = nullptr;
}

bool DeviceServices::acceptableUrl(std::string_view url) {
    const char* why = nullptr;
    if (url.empty()) {
        why = "it is empty";
    } else if (url.front() == '-') {
        why = "it starts with '-'";
    } else {
        for (char c : url) {
            if (isControl(c)) {
                why = "it holds a control character";
                break;
            }
        }
    }
    if (!why) return true;
    log::warning(std::string("device: refused to open URL \"") + printable(url) + "\": " + why);
    return false;
}

bool DeviceServices::openUrl(std::string_view url) {
    if (!acceptableUrl(url)) return false;
    reapFinishedOpeners();
    // The argument list needs terminated, writable text, which a string_view does not promise.
    std::string arg(url);
#ifdef __EMSCRIPTEN__
    // The browser build opens the link in a new tab (the page's own window stays on the game).
    browserOpen(arg.c_str());
    return true;
#endif
    char* argv[] = {const_cast<char*>(kOpener), arg.data(), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno, so that value is what the
    // message uses.
    int error = posix_spawnp(&pid, kOpener, nullptr, nullptr, argv, environ);
    if (error != 0) {
        log::error(std::string("device: cannot start ") + kOpener + " to open \"" + printable(url) +
                   "\": " + std::strerror(error));
        return false;
    }
    openers_.push_back(pid);
    return true;
}

void DeviceServices::reapFinishedOpeners() {
    if (openers_.empty()) return;
    std::erase_if(openers_, [](pid_t pid) {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        // waitpid gives 0 for an opener still running, which stays in the list. ECHILD means there
        // is no such child left to collect, so keeping the entry would hold it forever.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

void DeviceServices::waitForOpeners() {
    for (pid_t pid : openers_) {
        int status = 0;
        // Only an interrupted wait is repeated; any other error, such as a child already
        // collected, moves on to the next id.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    openers_.clear();
}

bool RecordingDeviceServices::openUrl(std::string_view url) {
    if (!acceptableUrl(url)) return false;
    opened_.emplace_back(url);
    return true;
}

DeviceServices& deviceServices() {
    static DeviceServices desktop;
    return g_current ? *g_current : desktop;
}

void setDeviceServices(DeviceServices* services) {
    g_current = services;
}

}  // namespace engine
