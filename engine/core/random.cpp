#include "engine/core/random.h"

#include <algorithm>

namespace engine {
namespace {

uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::setSeed(uint64_t seed) {
    uint64_t x = seed;
    state_[0] = splitmix(x);
    state_[1] = splitmix(x);
}

// xorshift128+: small, fast, and defined here so draws do not depend on the standard library's distributions
uint64_t Random::nextBits() {
    uint64_t s1 = state_[0];
    const uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return state_[1] + s0;
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(a + static_cast<int64_t>(nextBits() % span));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 so that both 0 and 1 can come out
    return static_cast<float>(nextBits() >> 40) / static_cast<float>((1u << 24) - 1u);
}

float Random::range(float a, float b) {
    // a + (b - a) * 1 can round past b
    const float v = a + (b - a) * value();
    return a < b ? std::clamp(v, a, b) : std::clamp(v, b, a);
}

Vec3 Random::insideUnitSphere() {
    for (;;) {
        Vec3 p{range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f)};
        if (glm::dot(p, p) <= 1.f) return p;
    }
}

Random& random() {
    static Random shared;
    return shared;
}

}  // namespace engine
