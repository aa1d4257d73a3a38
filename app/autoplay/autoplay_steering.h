#pragma once
// Where the autoplay bot steers: the sideways position the car should head for, given what stands on the
// road ahead. Held A or D shifts the car half a unit sideways per unit forward, so a shift is a slanted
// path, and what lies beside that path on the way counts as much as what stands at its end.

#include <vector>

namespace app {

/// Something the car must not touch (a road blocker, an armed barrel), seen from above.
struct Obstacle {
    /// world units: centre across (x) and along (z) the road
    float x = 0, z = 0;
    /// world units: half its extent across and along the road
    float halfWidth = 0, halfDepth = 0;
};

struct SteeringTuning {
    /// world units forward the bot looks for obstacles
    float lookAhead = 75.f;
    /// sideways units per forward unit while a lane key is held
    float slant = 0.5f;
    /// world units: half the car's width and half its length
    float carHalfWidth = 1.1f;
    float carHalfLength = 2.45f;
    /// world units kept clear either side of the car
    float margin = 0.55f;
    /// world units: the car's centre stays within this of the road's centre line
    float roadHalfWidth = 6.8f;
    /// world units between two sideways positions tried
    float step = 0.4f;
};

struct SteeringChoice {
    /// world x to head for
    float x = 0;
    /// world units to the first obstacle on the way there; lookAhead when the way is clear
    float clearFor = 0;
    /// index in the obstacles of that first obstacle, or -1
    int firstObstacle = -1;
};

/// The clear distance on the way from (carX, carZ) to targetX, and the first obstacle met.
SteeringChoice clearance(float carX, float carZ, float targetX, const std::vector<Obstacle>& obstacles,
                         const SteeringTuning& tuning = {});

/// The position to head for: the current target while its way stays clear, else the one whose way is
/// clear the longest, the nearest to the car among equals.
SteeringChoice chooseLane(float carX, float carZ, float currentTarget, const std::vector<Obstacle>& obstacles,
                          const SteeringTuning& tuning = {});

}  // namespace app
