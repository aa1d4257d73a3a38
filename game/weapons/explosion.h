#pragma once
// What the game's explosions share: the colliders a blast catches, what it does to each of them, and the
// scorch mark it leaves on the road. Barrels, fuel barrels, rockets and grenades differ only in the
// figures they pass in.

#include "engine/core/math.h"

namespace game::explosion {

/// units: every blast catches the colliders within this distance of its centre, on every layer
inline constexpr float kReach = 25.f;
/// seconds a scorch mark lies on the road before it goes back to the pool
inline constexpr float kMarkLifetime = 15.f;
/// seconds a scorch mark takes to fade out
inline constexpr float kMarkFade = 2.f;
/// alpha of a fresh scorch mark
inline constexpr float kMarkAlpha = 0.5f;

/// Which sprites of the "_burn" item fade: barrels fade the first they find, projectiles all of them.
enum class MarkSprites { First, All };

/// Lays a "_burn" mark from the pool at `at`: shown at half alpha, faded to nothing over 2 s after
/// `fadeDelay` seconds, back in the pool 15 s later. Without a "_burn" kind in the pool there is no mark.
void leaveScorchMark(const engine::Vec3& at, float fadeDelay, MarkSprites sprites);

/// How a blast throws the bodies it catches.
struct Push {
    /// newtons at the centre, falling to nothing at `radius`
    float force = 0;
    /// world point the push comes from
    engine::Vec3 from{0.f};
    /// units
    float radius = 0;
    /// "Bricks" are thrown along with "Blocker" and "Zombie" (the rocket's blast)
    bool bricks = false;
};

/// A blast at `centre` catches every collider within kReach, on every layer, triggers included, and
/// reaches each in the order found: blockers and zombies (and bricks when asked) lose their shadow, are
/// thrown and, for zombies, die as a head shot and count as a kill; any other collider's barrel or fuel
/// barrel goes off at once, inside this blast. The lists of a chain of blasts are kept for the next
/// chain, so blasts in steady play allocate nothing.
void blast(const engine::Vec3& centre, const Push& push);

}  // namespace game::explosion
