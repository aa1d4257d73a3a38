#pragma once
// The zombie: its look from primitives, its keyframe clips, its hit zones and what else it carries, and
// the layers its colliders sit on.
//
// Layers (named by nameZombieLayers):
//   11 "Zombie"       the body's own collider (tagged "Zombie"), found by the flame's ray and by blasts;
//                     keep it out of the gun's road-object cast
//   12 "ZombieHead"   hit zones: a ShotRecevied on every collider of these three layers, so the gun's
//   13 "ZombieTorso"  zombie cast takes zombieHitPointMask()
//   14 "ZombieLeg"
// The miss trigger and "Collider For bajuka" sit on the ignore-queries layer, so that casts with the
// default mask (the laser sight, the flame) pass through them.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/object/ref.h"
#include "engine/object/world.h"
#include "engine/render/animation.h"

namespace game {
class TrainingSystem;
}

namespace engine {
class Random;
}

namespace content {

inline constexpr int kZombieBodyLayer = 11;
inline constexpr int kZombieHeadLayer = 12;
inline constexpr int kZombieTorsoLayer = 13;
inline constexpr int kZombieLegLayer = 14;

/// Names the four zombie layers; safe to call more than once.
void nameZombieLayers();
/// The layers of the three hit zones, for the gun's zombie cast. Names the layers first.
uint32_t zombieHitPointMask();

/// "walk", "shamble", "fallBack", "fallToFace", "hit1", "hit2" and the default "idle" (whose length is
/// the recovery time after a leg hit). Made once and shared by every zombie.
const std::vector<std::shared_ptr<const engine::AnimationClip>>& zombieClips();

/// The look under `zombie`: a child "Model" whose parts the clips move. `rng` varies skin and clothes.
void buildZombieLook(engine::World& world, engine::Object& zombie, engine::Random& rng);

struct ZombieSetup {
    /// walks on the spot, starts when first shown, tells `trainsys` when it dies
    bool training = false;
    engine::Ref<game::TrainingSystem> trainsys;
};

/// A whole zombie (zombie_scene.cpp) under `parent`, built inactive: the caller shows it (the road lays its
/// zombies out and starts them; a training zombie starts when its step shows it). `rng` varies skin and
/// clothes.
engine::Object& makeZombie(engine::World& world, engine::Object* parent, engine::Random& rng,
                           const ZombieSetup& setup = {});

}  // namespace content
