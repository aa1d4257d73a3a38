/*
 * Drains SDL's event queue once a frame into a RawInput: key edges, touches with small ids, focus
 * and quit, with the pad and accelerometer state copied in after the last event. The pump keeps
 * what must outlive a frame (held keys, the mouse button, fingers that are down) and compares key
 * and mouse button events with it, so a press or release that changes nothing is not reported. The
 * first pump() opens the subsystems by itself. Losing the focus goes through releaseEverything,
 * which ends whatever is still held.
 */
#include "engine/backends/sdl/sdl_input.h"

#include <SDL.h>

#include <string>

#include "engine/backends/web/device_motion.h"
#include "engine/core/log.h"
#include "engine/input/key_bindings.h"

namespace engine::sdl {

namespace {

constexpr float kStandardGravity = 9.80665f;  /// m/s², one g

// Finds the game key a scancode stands for by default. On false, key is not written, so the caller
// must test the result before reading it.
bool mapKey(int scancode, Key& key) {
    switch (scancode) {
        case SDL_SCANCODE_A:
            key = Key::A;
            return true;
        case SDL_SCANCODE_D:
            key = Key::D;
            return true;
        case SDL_SCANCODE_W:
            key = Key::W;
            return true;
        case SDL_SCANCODE_S:
            key = Key::S;
            return true;
        case SDL_SCANCODE_R:
            key = Key::R;
            return true;
        case SDL_SCANCODE_LEFT:
            key = Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            key = Key::Right;
            return true;
        case SDL_SCANCODE_UP:
            key = Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            key = Key::Down;
            return true;
        case SDL_SCANCODE_LCTRL:
            key = Key::LeftControl;
            return true;
        case SDL_SCANCODE_LSHIFT:
            key = Key::LeftShift;
            return true;
        case SDL_SCANCODE_SPACE:
            key = Key::Space;
            return true;
        case SDL_SCANCODE_ESCAPE:
            key = Key::Escape;
            return true;
        case SDL_SCANCODE_RETURN:
            key = Key::Return;
            return true;
        case SDL_SCANCODE_F11:
            key = Key::F11;
            return true;
        case SDL_SCANCODE_LALT:
            key = Key::LeftAlt;
            return true;
        default:
            return false;
    }
}

}  // namespace

SdlInputPump::~SdlInputPump() {
    close();
}

void SdlInputPump::open() {
    // Installed before the opened_ test, so each call to open() sets it again even when the rest
    // is skipped. Bindings hold plain scancodes, and this gives them SDL's names.
    keyBindings().nameOf = [](int physical) {
        return std::string(SDL_GetScancodeName(static_cast<SDL_Scancode>(physical)));
    };
    if (opened_) return;
    // Set before anything can fail: after a sensor failure the next pump() does not try the whole
    // start again.
    opened_ = true;
    // Touches arrive as touches; SDL's copies of them as mouse events would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The other direction: a mouse must not also come in as a finger, or one click would be both
    // touch 0 and a second touch.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (!SDL_WasInit(SDL_INIT_EVENTS)) SDL_InitSubSystem(SDL_INIT_EVENTS);
    gamepads_.open();
    if (!SDL_WasInit(SDL_INIT_SENSOR)) {
        if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) {
            log::info(std::string("input: no sensors: ") + SDL_GetError());
            return;
        }
        // close() ends the sensor subsystem only if this pump started it; one started elsewhere is
        // left running.
        ownsSensors_ = true;
    }
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* s = SDL_SensorOpen(i)) {
            // SDL sends a sensor's updates only while it is open, so the handle is kept until
            // close().
            sensors_.push_back(s);
            hasAccelerometer_ = true;
            log::info(std::string("input: accelerometer ") +
                      (SDL_SensorGetName(s) ? SDL_SensorGetName(s) : ""));
        }
    }
}

// Sensors are closed before their subsystem ends, as the handles belong to it. Clearing opened_
// lets the next pump() open everything again. Keys and touches still held are not reported as
// released here; releaseEverything does that.
void SdlInputPump::close() {
    gamepads_.close();
    for (void* s : sensors_) SDL_SensorClose(static_cast<SDL_Sensor*>(s));
    sensors_.clear();
    if (ownsSensors_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
    ownsSensors_ = false;
    hasAccelerometer_ = false;
    opened_ = false;
}

// Gives a finger the lowest free id from 1 up, since 0 is the mouse. A finger keeps its id until
// it lifts or is cancelled.
int SdlInputPump::fingerSlot(int64_t sdlFinger, bool create) {
    auto it = fingers_.find(sdlFinger);
    if (it != fingers_.end()) return it->second;
    // A move or lift whose press was not taken in (made while paused, say) gets -1, so no touch
    // appears without its Began.
    if (!create) return -1;
    int id = 1;
    // The break leaves before ++id, so the id found free is the one kept. With 1 and 3 in use, 1
    // is taken, 2 is free, and the new finger gets 2.
    for (bool taken = true; taken; ++id) {
        taken = false;
        for (const auto& [key, value] : fingers_) taken = taken || value == id;
        if (!taken) break;
    }
    fingers_[sdlFinger] = id;
    return id;
}

void SdlInputPump::keyEvent(RawInput& out, int scancode, bool down, bool repeat, bool altHeld,
                            PumpMode mode) {
    // Repeats are left out, or holding F11 would keep switching back and forth.
    if (down && !repeat && (scancode == SDL_SCANCODE_F11 || (scancode == SDL_SCANCODE_RETURN && altHeld)))
        out.toggleFullscreen = true;
    if (down && !repeat && scancode == SDL_SCANCODE_ESCAPE) out.pausePressed = true;
    // Below this line a key can change the bindings and held_, which a paused pump must leave
    // alone.
    if (mode == PumpMode::Paused) return;
    KeyBindings& bindings = keyBindings();
    // The press that answers a rebinding is used up here and does not set held_, so its later
    // release finds nothing to let go. Releases pass through even while listening, so a key held
    // from before can still be let go.
    if (const std::optional<Key> target = bindings.listening(); target && down && !repeat) {
        // the player gives a game key this physical key; Escape leaves it as it was
        if (scancode != SDL_SCANCODE_ESCAPE) bindings.bind(*target, scancode);
        bindings.stopListening();
        return;
    }
    Key natural;
    const bool known = mapKey(scancode, natural);
    // A scancode unknown to mapKey is still passed on, with nullopt as its default, so the
    // bindings have the last word.
    const std::optional<Key> bound =
        bindings.resolve(scancode, known ? std::optional<Key>(natural) : std::nullopt);
    if (repeat || !bound) return;
    const Key key = *bound;
    const size_t i = static_cast<size_t>(key);
    // There is one flag for each game key. A second physical key that resolves to a game key
    // already held adds no second press.
    if (held_[i] == down) return;
    held_[i] = down;
    (down ? out.wentDown : out.wentUp)[i] = true;
    // The flags cannot tell the order within a frame; this list can. A quick tap sets both
    // wentDown and wentUp and is listed as down, then up.
    out.keyEvents.push_back({key, down});
}

void SdlInputPump::releaseEverything(RawInput& out) {
    for (size_t i = 0; i < held_.size(); ++i) {
        // With held_ cleared, the key's real release, should it still arrive, is dropped by the
        // held_ test in keyEvent and not reported twice.
        if (!held_[i]) continue;
        held_[i] = false;
        out.wentUp[i] = true;
        out.keyEvents.push_back({static_cast<Key>(i), false});
    }
    // Canceled, not Ended, so a touch that was cut short can be told from one the player lifted.
    if (mouseDown_) out.touches.push_back({0, TouchPhase::Canceled, mousePosition_});
    mouseDown_ = false;
    for (const auto& [sdlId, id] : fingers_)
        out.touches.push_back({id, TouchPhase::Canceled, fingerPositions_[sdlId]});
    // Later moves and lifts of these fingers now find no slot and are ignored until a new press.
    fingers_.clear();
    fingerPositions_.clear();
}

void SdlInputPump::pump(const SdlWindow& window, RawInput& out, PumpMode mode) {
    if (!opened_) open();
    // The size from the last pump, read before the reset for the resized test at the end. The
    // caller must therefore pass the same RawInput each frame.
    const int prevW = out.drawableWidth, prevH = out.drawableHeight;
    out.reset();
    Sizes sz;
    window.windowSize(sz.windowW, sz.windowH);
    window.drawableSize(sz.drawableW, sz.drawableH);
    // A window that is not open reports 0 by 0; 1 by 1 keeps fromWindow from dividing by zero.
    if (sz.windowW <= 0 || sz.windowH <= 0) sz.windowW = sz.windowH = 1;
    // Scales window points to pixels and turns y to point up. With a 1280x720 window and a
    // 2560x1440 drawable, a click at (320, 180) becomes (640, 1080).
    const auto fromWindow = [&](float x, float y) {
        return Vec2(x * float(sz.drawableW) / float(sz.windowW),
                    (float(sz.windowH) - y) * float(sz.drawableH) / float(sz.windowH));
    };
    // Fingers come as 0..1 of the window, so only the drawable size is needed: (0.25, 0.25) on
    // 2560x1440 is also (640, 1080).
    const auto fromNormalized = [&](float x, float y) {
        return Vec2(x * float(sz.drawableW), (1.f - y) * float(sz.drawableH));
    };

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                out.quitRequested = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                keyEvent(out, e.key.keysym.scancode, e.type == SDL_KEYDOWN, e.key.repeat != 0,
                         (e.key.keysym.mod & KMOD_ALT) != 0, mode);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                if (mode == PumpMode::Paused) {
                    // the pause menu's buttons answer the release, as a button does
                    if (e.type == SDL_MOUSEBUTTONUP) {
                        out.pausedTap = true;
                        out.pausedTapAt = fromWindow(float(e.button.x), float(e.button.y));
                    }
                    break;
                }
                mousePosition_ = fromWindow(float(e.button.x), float(e.button.y));
                // Skips a release that follows releaseEverything, or a second press without a
                // release between.
                if ((e.type == SDL_MOUSEBUTTONDOWN) == mouseDown_) break;
                mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
                out.touches.push_back(
                    {0, mouseDown_ ? TouchPhase::Began : TouchPhase::Ended, mousePosition_});
                break;
            case SDL_MOUSEMOTION:
                if (mode == PumpMode::Paused) break;
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                mousePosition_ = fromWindow(float(e.motion.x), float(e.motion.y));
                if (mouseDown_) out.touches.push_back({0, TouchPhase::Moved, mousePosition_});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const Vec2 p = fromNormalized(e.tfinger.x, e.tfinger.y);
                if (mode == PumpMode::Paused) {
                    if (e.type == SDL_FINGERUP) {
                        out.pausedTap = true;
                        out.pausedTapAt = p;
                    }
                    break;
                }
                const int id = fingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
                if (id < 0) break;
                fingerPositions_[e.tfinger.fingerId] = p;
                const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                         : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                  : TouchPhase::Moved;
                out.touches.push_back({id, phase, p});
                if (e.type == SDL_FINGERUP) {
                    // Freed only after the Ended touch is queued. The next finger to press may get
                    // the same id, even within this frame.
                    fingers_.erase(e.tfinger.fingerId);
                    fingerPositions_.erase(e.tfinger.fingerId);
                }
                break;
            }
            case SDL_SENSORUPDATE: {
                SDL_Sensor* s = SDL_SensorFromInstanceID(e.sensor.which);
                // At rest SDL reports the push against gravity, so the sign is turned to get
                // gravity's own direction, in g. A device lying face up reads (0, 0, 9.80665),
                // which becomes (0, 0, -1), the value acceleration_ starts with.
                if (s && SDL_SensorGetType(s) == SDL_SENSOR_ACCEL)
                    acceleration_ =
                        -Vec3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) / kStandardGravity;
                break;
            }
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    // Keys let go while another window has the focus may send no release here, and
                    // would stay held without this.
                    releaseEverything(out);
                    out.focusLost = true;
                    out.focusGained = false;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    // The last focus change in a frame wins: lost and then gained reports only
                    // gained, though the releases made by the loss stay in out.
                    out.focusGained = true;
                    out.focusLost = false;
                }
                break;
            default:
                gamepads_.handle(e, out);
                break;
        }
    }
    // Copied after the queue is empty, so the held state agrees with the last edge reported for
    // each key.
    out.held = held_;
    out.pad = gamepads_.reading();
    out.hasAccelerometer = hasAccelerometer_;
    out.acceleration = acceleration_;
    if (web::latestTilt(out.acceleration)) out.hasAccelerometer = true;  // the browser's devicemotion
    // Asked for again, as the events just drained may have come with a new size; sz still holds
    // the one from before them.
    window.drawableSize(out.drawableWidth, out.drawableHeight);
    out.resized = out.drawableWidth != prevW || out.drawableHeight != prevH;
}

}  // namespace engine::sdl
