#pragma once
// One frame of device input as plain data, in the order it happened. The event pump fills it; the
// input adapter hands it to the engine's input state.

#include <array>
#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/input.h"

namespace engine::sdl {

struct RawTouch {
    int fingerId = 0;  // 0 is the mouse's left button; fingers count up from 1
    TouchPhase phase = TouchPhase::Began;
    glm::vec2 position{0.0f};  /// drawable pixels, origin bottom-left
};

struct RawKey {
    Key key = Key::A;
    bool down = false;
};

struct RawInput {
    static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);

    std::vector<RawTouch> touches;  // began, moved and ended events; a held, still finger sends none
    std::vector<RawKey> keyEvents;  // presses and releases, repeats dropped
    std::array<bool, kKeys> held{};
    std::array<bool, kKeys> wentDown{};
    std::array<bool, kKeys> wentUp{};

    bool hasAccelerometer = false;
    glm::vec3 acceleration{0.0f, 0.0f, -1.0f};  /// g, device lying flat reads (0, 0, -1)

    bool quitRequested = false;
    bool toggleFullscreen = false;  // F11 or Alt+Return went down
    bool resized = false;
    int drawableWidth = 0;  /// pixels
    int drawableHeight = 0;

    bool keyHeld(Key k) const { return held[static_cast<std::size_t>(k)]; }
    bool keyWentDown(Key k) const { return wentDown[static_cast<std::size_t>(k)]; }
    bool keyWentUp(Key k) const { return wentUp[static_cast<std::size_t>(k)]; }
};

}  // namespace engine::sdl
