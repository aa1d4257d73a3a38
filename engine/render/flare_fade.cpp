/*
 * Eases the visible share of each flare towards its newest answer, with one state per key. The
 * caller steps the live flares and then sweeps: step marks a state, and sweep drops the unmarked
 * ones and clears the marks for the next round.
 */
#include "engine/render/flare_fade.h"

#include <algorithm>
#include <cmath>

namespace engine {

FlareFade::State* FlareFade::find(uint64_t key) {
    const auto it =
        std::find_if(flares_.begin(), flares_.end(), [&](const State& s) { return s.key == key; });
    return it == flares_.end() ? nullptr : &*it;
}

float FlareFade::step(uint64_t key, std::optional<float> seen, float dt) {
    State* found = find(key);
    if (!found) {
        State fresh;
        fresh.key = key;
        found = &flares_.emplace_back(fresh);
    }
    State& s = *found;
    s.stepped = true;
    // With no answer the share holds where it is, which is 0 for a new flare.
    if (!seen) return s.shown;
    // A broken answer or frame time counts as hidden and as no time: the flare never flashes on it.
    const float target = std::isfinite(*seen) ? std::clamp(*seen, 0.0f, 1.0f) : 0.0f;
    if (!s.answered) {
        s.answered = true;
        s.shown = target;
        return s.shown;
    }
    const float seconds = std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f;
    // The most the share may move in this step. At 0.12 fadeSeconds, a frame of 0.03 allows 0.25;
    // a fade time of 0 or less jumps straight to the target.
    const float reach = settings.fadeSeconds > 0.0f ? seconds / settings.fadeSeconds : 1.0f;
    s.shown += std::clamp(target - s.shown, -reach, reach);
    return s.shown;
}

float FlareFade::shown(uint64_t key) const {
    for (const State& s : flares_)
        if (s.key == key) return s.shown;
    return 0.0f;
}

void FlareFade::sweep() {
    std::erase_if(flares_, [](const State& s) { return !s.stepped; });
    for (State& s : flares_) s.stepped = false;
}

}  // namespace engine
