#include "app/autoplay/autoplay_steering.h"

#include <algorithm>
#include <cmath>

namespace app {
namespace {

/// world units: a better way must be clear this much longer to be worth a change of mind
constexpr float kPreferenceMargin = 0.5f;

/// Where the car is across the road after `forward` units on its way to targetX.
float acrossAfter(float carX, float targetX, float forward, float slant) {
    const float reach = slant * std::max(forward, 0.f);
    return carX + std::clamp(targetX - carX, -reach, reach);
}

}  // namespace

SteeringChoice clearance(float carX, float carZ, float targetX, const std::vector<Obstacle>& obstacles,
                         const SteeringTuning& tuning) {
    SteeringChoice choice{targetX, tuning.lookAhead, -1};
    const float halfWidth = tuning.carHalfWidth + tuning.margin;
    for (std::size_t i = 0; i < obstacles.size(); ++i) {
        const Obstacle& o = obstacles[i];
        // the stretch of the way along which the car's body and the obstacle overlap in z
        const float from = o.z - o.halfDepth - tuning.carHalfLength - carZ;
        const float to = o.z + o.halfDepth + tuning.carHalfLength - carZ;
        if (to < 0.f || from > tuning.lookAhead) continue;
        const float a = acrossAfter(carX, targetX, from, tuning.slant);
        const float b = acrossAfter(carX, targetX, to, tuning.slant);
        const bool touches =
            std::min(a, b) - halfWidth < o.x + o.halfWidth && std::max(a, b) + halfWidth > o.x - o.halfWidth;
        if (!touches) continue;
        const float at = std::max(from, 0.f);
        if (at < choice.clearFor) {
            choice.clearFor = at;
            choice.firstObstacle = static_cast<int>(i);
        }
    }
    return choice;
}

SteeringChoice chooseLane(float carX, float carZ, float currentTarget, const std::vector<Obstacle>& obstacles,
                          const SteeringTuning& tuning) {
    const float limit = tuning.roadHalfWidth;
    const SteeringChoice current =
        clearance(carX, carZ, std::clamp(currentTarget, -limit, limit), obstacles, tuning);
    if (current.firstObstacle < 0) return current;

    SteeringChoice best = current;
    auto consider = [&](float x) {
        const SteeringChoice c = clearance(carX, carZ, x, obstacles, tuning);
        const bool longer = c.clearFor > best.clearFor + kPreferenceMargin;
        const bool asLongButNearer = std::fabs(c.clearFor - best.clearFor) <= kPreferenceMargin &&
                                     c.clearFor > current.clearFor + kPreferenceMargin &&
                                     std::fabs(x - carX) < std::fabs(best.x - carX);
        if (longer || asLongButNearer) best = c;
    };
    consider(std::clamp(carX, -limit, limit));
    const int steps = static_cast<int>(std::floor(2.f * limit / tuning.step + 1e-3f));
    for (int i = 0; i <= steps; ++i) consider(-limit + tuning.step * static_cast<float>(i));
    return best;
}

}  // namespace app
