#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/log.h"

namespace engine {

void Input::beginFrame() {
    down_.fill(false);
    up_.fill(false);
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.f);
    }
}

void Input::setKey(Key k, bool down) {
    const std::size_t i = index(k);
    if (held_[i] == down) return;
    held_[i] = down;
    (down ? down_ : up_)[i] = true;
}

void Input::touch(int fingerId, TouchPhase phase, Vec2 position) {
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) {
        log::error("Touch refused: position is not a number");
        return;
    }
    for (auto& t : touches_) {
        if (t.fingerId != fingerId) continue;
        t.deltaPosition += position - t.position;
        t.position = position;
        // a finger that began this frame stays "began" for the frame even if it also moved
        if (t.phase != TouchPhase::Began || phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
            t.phase = phase;
        return;
    }
    touches_.push_back({fingerId, position, Vec2(0.f), phase});
}

void Input::setAcceleration(const Vec3& g) {
    if (!isFinite(g)) {
        if (!std::exchange(warnedBadAcceleration_, true)) log::error("Accelerometer reading refused: not a number");
        return;
    }
    acceleration_ = g;
}

void Input::clear() {
    held_.fill(false);
    down_.fill(false);
    up_.fill(false);
    touches_.clear();
    acceleration_ = Vec3(0.f);
}

bool Input::keyFromName(std::string_view name, Key& out) {
    static constexpr std::pair<std::string_view, Key> kNames[] = {
        {"A", Key::A}, {"D", Key::D}, {"W", Key::W}, {"S", Key::S}, {"R", Key::R},
        {"Left", Key::Left}, {"Right", Key::Right}, {"Up", Key::Up}, {"Down", Key::Down},
        {"LeftControl", Key::LeftControl}, {"LeftShift", Key::LeftShift}, {"Space", Key::Space},
        {"Escape", Key::Escape}, {"Return", Key::Return}, {"F11", Key::F11}, {"LeftAlt", Key::LeftAlt}};
    for (auto& [n, k] : kNames)
        if (n == name) {
            out = k;
            return true;
        }
    return false;
}

Input& input() {
    static Input shared;
    return shared;
}

}  // namespace engine
