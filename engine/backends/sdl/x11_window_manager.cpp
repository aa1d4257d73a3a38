/*
 * Asks the X server itself, through libX11 functions loaded at run time, whether a window manager
 * runs and how large a window is. Both questions need SDL's display connection from x11Info and
 * the functions from calls(). Without either, the answer is the one for other video drivers: true
 * for the manager, false for the size.
 */
#include "engine/backends/sdl/x11_window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <string>

namespace engine::sdl::x11 {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

struct Calls {
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Window (*selectionOwner)(Display*, Atom) = nullptr;
    Status (*geometry)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                       unsigned*) = nullptr;
};

// Loads the functions on the first call and keeps the result, so a failed load is not tried again.
// It is all or nothing: one missing function gives null.
const Calls* calls() {
    static const Calls loaded = [] {
        Calls c;
        // SDL's X11 driver has loaded the library: this takes the same copy, and never unloads it
        void* lib = SDL_LoadObject("libX11.so.6");
        if (!lib) return c;
        c.internAtom = reinterpret_cast<decltype(c.internAtom)>(SDL_LoadFunction(lib, "XInternAtom"));
        c.selectionOwner =
            reinterpret_cast<decltype(c.selectionOwner)>(SDL_LoadFunction(lib, "XGetSelectionOwner"));
        c.geometry = reinterpret_cast<decltype(c.geometry)>(SDL_LoadFunction(lib, "XGetGeometry"));
        return c;
    }();
    return loaded.internAtom && loaded.selectionOwner && loaded.geometry ? &loaded : nullptr;
}

bool x11Info(SDL_Window* window, SDL_SysWMinfo& info) {
    // SDL checks this version before it fills the struct. The subsystem is tested before info.x11
    // is read, since that is one member of a union.
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
           info.info.x11.display;
}

}  // namespace

bool windowManagerRuns(SDL_Window* window) {
    SDL_SysWMinfo info;
    const Calls* x = calls();
    if (!x11Info(window, info) || !x) return true;
    Display* display = info.info.x11.display;
    // The selection's name ends in the screen number: screen 0 gives "WM_S0". A selection without
    // an owner returns None.
    const std::string selection = "WM_S" + std::to_string(DefaultScreen(display));
    const Atom atom = x->internAtom(display, selection.c_str(), False);
    return atom != None && x->selectionOwner(display, atom) != None;
}

bool serverSize(SDL_Window* window, int& width, int& height) {
    SDL_SysWMinfo info;
    const Calls* x = calls();
    if (!x11Info(window, info) || !x) return false;
    Window root;
    int px = 0, py = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    // XGetGeometry returns 0 on failure, and then width and height are left as the caller had
    // them.
    if (!x->geometry(info.info.x11.display, info.info.x11.window, &root, &px, &py, &w, &h, &border, &depth))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}
#else
bool windowManagerRuns(SDL_Window*) {
    return true;
}
bool serverSize(SDL_Window*, int&, int&) {
    return false;
}
#endif

}  // namespace engine::sdl::x11
