#pragma once
// What the autoplay bot sees in a frame: the car, the line of fire of its gun, and what stands on the road
// ahead or on the training ground: living zombies, armed barrels, road blockers, a standing wall. Read off
// the scene through the road pieces, the pool's copies placed on them and the training steps; positions
// and kinds only, the way a player reads the picture.

#include <vector>

#include "content/scene.h"
#include "engine/core/math.h"

namespace engine {
class Object;
}

namespace app {

enum class ThingKind { Zombie, Barrel, FuelBarrel, Blocker, Wall };

struct Thing {
    ThingKind kind = ThingKind::Zombie;
    /// for this frame only: to tell things apart between frames
    const engine::Object* object = nullptr;
    /// world position of its foot on the road
    engine::Vec3 position{0.f};
    /// where a shot should strike it
    engine::Vec3 aimPoint{0.f};
    /// a zombie's head, where a shot kills it as a head shot (else its aim point)
    engine::Vec3 headPoint{0.f};
    /// world units: half its extent across and along the road (blockers and barrels)
    float halfWidth = 0, halfDepth = 0;
};

struct Sight {
    /// false when the scene has no car or gun: nothing else is filled in
    bool ready = false;
    engine::Vec3 car{0.f};
    /// the car's yaw, degrees in -180..180: it turns the gun it carries
    float carYaw = 0;
    /// the point of the line of fire that stays put while the gun turns
    engine::Vec3 fireOrigin{0.f};
    /// the gun's world pitch (x, down positive) and yaw (y, right positive), degrees in -180..180
    engine::Vec2 gunPitchYaw{0.f};
    /// degrees the gun turns per screen point of drag, per second of scaled frame time
    float aimSpeed = 0;
    /// bullets and rockets left, and the flame gauge's spent share 0..1
    int bullets = 0, rockets = 0;
    float flameSpent = 0;
    /// the first-hit shot is on: the gun does not fire
    bool gunHeld = false;
    std::vector<Thing> things;
};

/// Fills `out` from the scene: the road's things when `training` is false, the training ground's when true.
void look(const content::SceneRefs& refs, bool training, Sight& out);

/// Pitch (down positive) and yaw (right positive), degrees, of the direction from `from` to `to`.
engine::Vec2 pitchYawTowards(const engine::Vec3& from, const engine::Vec3& to);

}  // namespace app
