#pragma once
// A finger that the program puts on an on-screen control (the input timeline's presses and holds, the
// autoplay bot's taps), and the first finger id free for the next one.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/input.h"

namespace app {

struct ControlFinger {
    int id;
    engine::Vec2 position;
    /// the control held; empty for a tap or press, which lifts the next frame
    std::string held;
};

/// The lowest id from `first` on that neither a control finger nor a live touch uses.
inline int spareFinger(int first, const std::vector<ControlFinger>& fingers, const engine::Input& input) {
    const auto used = [&](int candidate) {
        return std::any_of(fingers.begin(), fingers.end(),
                           [&](const ControlFinger& f) { return f.id == candidate; }) ||
               std::any_of(input.touches().begin(), input.touches().end(),
                           [&](const engine::Touch& t) { return t.fingerId == candidate; });
    };
    int id = first;
    while (used(id)) ++id;
    return id;
}

}  // namespace app
