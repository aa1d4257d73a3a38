#pragma once
// The game's one seedable random generator: the same seed gives the same draws on every machine.

#include <cstdint>

#include "engine/core/math.h"

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { setSeed(seed); }

    void setSeed(uint64_t seed);

    /// An integer n with a <= n < b; a when b <= a.
    int range(int a, int b);
    /// A float in the closed range [a, b].
    float range(float a, float b);
    /// Uniform in [0, 1].
    float value();
    /// Uniform inside the unit sphere.
    Vec3 insideUnitSphere();

    uint64_t nextBits();

private:
    uint64_t state_[2] = {};
};

/// The generator shared by the game.
Random& random();

}  // namespace engine
