#pragma once
// How much of each lens flare shows. The renderer tests every frame how much of a flare's centre lies
// unhidden by the scene, and its answers come in a frame or more late; each flare eases towards the
// newest answer, so one that passes behind a pole or a wall fades out and back in instead of blinking.

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

struct FlareFadeSettings {
    /// seconds a flare takes to go from fully shown to hidden, and back
    float fadeSeconds = 0.12f;
};

class FlareFade {
public:
    FlareFadeSettings settings;

    /// One frame of the flare `key`: `seen` is the newest answer (0 hidden .. 1 in full view), none while
    /// its first is on its way. Returns the share of the flare to draw. A flare shows nothing until its
    /// first answer, then starts from it: one that lights up shows at once, unless it is hidden.
    float step(uint64_t key, std::optional<float> seen, float dt);
    /// The share `step` gave the flare last; 0 for one it does not know.
    float shown(uint64_t key) const;
    /// Forgets the flares that had no step since the last sweep (switched off or gone).
    void sweep();
    std::size_t size() const { return flares_.size(); }

private:
    struct State {
        uint64_t key = 0;
        float shown = 0.0f;
        bool answered = false;
        bool stepped = false;
    };
    State* find(uint64_t key);
    // a handful of flares: a flat list, which keeps its storage when flares come and go
    std::vector<State> flares_;
};

}  // namespace engine
