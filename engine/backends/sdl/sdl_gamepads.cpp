/*
 * Opens SDL's game controllers as they appear and folds their state into a single reading. Events
 * pass through handle, which opens or closes devices and writes button and axis changes into the
 * entry of the pad that sent them; reading merges those entries on demand. SDL reports changes
 * only, so an entry keeps its last values until the next event or the pad's removal. The open
 * handles and the readings are separate lists, matched by joystick instance id.
 */
#include "engine/backends/sdl/sdl_gamepads.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine::sdl {
namespace {

constexpr float kAxisRange = 32767.f;  // SDL's axis values run -32768..32767

SDL_GameController* controller(void* p) {
    return static_cast<SDL_GameController*>(p);
}

// Writes out only when it returns true; the caller passes an uninitialised button and relies on
// this.
bool mapButton(int sdlButton, PadButton& out) {
    switch (sdlButton) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = PadButton::DpadLeft;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = PadButton::DpadRight;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = PadButton::DpadUp;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = PadButton::DpadDown;
            return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            out = PadButton::LeftShoulder;
            return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            out = PadButton::RightShoulder;
            return true;
        default:
            return false;
    }
}

float axis(int16_t value) {
    // The negative end reaches one step further: -32768 / 32767 is just below -1, so it is
    // clamped.
    return std::clamp(float(value) / kAxisRange, -1.f, 1.f);
}

}  // namespace

SdlGamepads::~SdlGamepads() {
    close();
}

void SdlGamepads::open() {
    if (opened_) return;
    // Set before the start is tried, so a failure is not tried again until close clears it.
    opened_ = true;
    // Started elsewhere: owns_ stays false, and close then leaves the subsystem running.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        log::info(std::string("input: no gamepads: ") + SDL_GetError());
        return;
    }
    owns_ = true;
}

void SdlGamepads::rumble(float strength, float seconds) {
    // Strength 0.5 gives level 32767 and 24575 for the light motor; the product with 3 is computed
    // as int, so it does not wrap at 16 bits. Durations are capped at one second.
    const auto level = static_cast<Uint16>(std::clamp(strength, 0.f, 1.f) * 0xFFFF);
    const auto ms = static_cast<Uint32>(std::clamp(seconds, 0.f, 1.f) * 1000.f);
    // the heavy motor for the weight, the light one a little under it for the bite
    for (void* d : devices_) SDL_GameControllerRumble(controller(d), level, Uint16(level * 3 / 4), ms);
}

void SdlGamepads::close() {
    // The handles belong to the subsystem, so they are closed before it is shut down.
    for (void* d : devices_) SDL_GameControllerClose(controller(d));
    devices_.clear();
    pads_.clear();
    if (owns_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    owns_ = false;
    opened_ = false;
}

// Finds the pad's entry or adds one at rest, so an event from an id not yet listed still has a
// place to go. Use the reference before pads_ changes again.
PadReading& SdlGamepads::padOf(int32_t id) {
    for (Pad& p : pads_)
        if (p.id == id) return p.reading;
    pads_.push_back({id, {}});
    return pads_.back().reading;
}

void SdlGamepads::add(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    // Opening a controller that is already open returns the same handle with its reference count
    // raised, so the duplicate found below has to be closed once to keep the count even.
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (!pad) {
        log::warning(std::string("input: a gamepad could not be opened: ") + SDL_GetError());
        return;
    }
    // The device index serves only for opening; button, axis and removal events name the pad by
    // this instance id.
    const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    for (void* d : devices_)
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller(d))) == id) {
            SDL_GameControllerClose(pad);  // already open: the subsystem announces pads present at its start
            return;
        }
    devices_.push_back(pad);
    padOf(id);
    const char* name = SDL_GameControllerName(pad);
    log::info(std::string("input: gamepad connected: ") + (name ? name : "unnamed"));
}

void SdlGamepads::remove(int32_t id) {
    // Dropping the entry lets go of whatever the pad held: no release events need to arrive for
    // it.
    std::erase_if(pads_, [id](const Pad& p) { return p.id == id; });
    for (auto it = devices_.begin(); it != devices_.end(); ++it) {
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller(*it))) != id) continue;
        SDL_GameControllerClose(controller(*it));
        devices_.erase(it);
        log::info("input: gamepad disconnected");
        // The erase has invalidated the iterator, so the loop must not go on.
        return;
    }
}

bool SdlGamepads::handle(const SDL_Event& e, RawInput& out) {
    switch (e.type) {
        case SDL_CONTROLLERDEVICEADDED:
            add(e.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            remove(e.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_START) {
                // Only ever raised here, so letting go of Start, or a press seen earlier in the
                // frame, cannot clear the request.
                out.pausePressed = out.pausePressed || down;
                return true;
            }
            PadButton b;
            if (mapButton(e.cbutton.button, b)) padOf(e.cbutton.which).set(b, down);
            // Buttons without a mapping are consumed too, and change nothing.
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            PadReading& r = padOf(e.caxis.which);
            const float v = axis(e.caxis.value);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // Keeps the travel within 0..1 should a device report a negative value.
                    r.leftTrigger = std::max(0.f, v);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    r.rightTrigger = std::max(0.f, v);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    r.rightStick.x = v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    r.rightStick.y = v;
                    break;
                default:
                    break;
            }
            return true;
        }
        default:
            return false;
    }
}

PadReading SdlGamepads::reading() const {
    PadReading all;
    for (const Pad& p : pads_) {
        for (std::size_t i = 0; i < all.buttons.size(); ++i)
            all.buttons[i] = all.buttons[i] || p.reading.buttons[i];
        all.leftTrigger = std::max(all.leftTrigger, p.reading.leftTrigger);
        all.rightTrigger = std::max(all.rightTrigger, p.reading.rightTrigger);
        // The stick pushed furthest wins whole. Merging by axis would turn one pad's (1, 0) and
        // another's (0, 1) into a diagonal nobody is holding. On a tie the earlier pad keeps it.
        if (glm::length(p.reading.rightStick) > glm::length(all.rightStick))
            all.rightStick = p.reading.rightStick;
    }
    return all;
}

}  // namespace engine::sdl
