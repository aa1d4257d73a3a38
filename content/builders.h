#pragma once
// One builder per part of the scene, called in this order by buildScene.

#include "content/scene.h"

namespace content {

/// Scene-wide objects: the tween component, the main light, the interface canvas.
void buildCore(engine::World& world, SceneRefs& refs);
/// Start, game and training screens, the manager, screen flow, messages, points and countdown.
void buildFlow(engine::World& world, SceneRefs& refs);
/// The player's car, its camera rig and effect cameras, the gear label and controls, the sensitivity slider.
void buildVehicle(engine::World& world, SceneRefs& refs);
/// The object pool with the road's samples, the road pieces and what stands on them, the brick wall.
void buildWorld(engine::World& world, SceneRefs& refs);
/// About ten zombies on every road piece of buildWorld, and their blood splashes in its pool.
void buildZombies(engine::World& world, SceneRefs& refs);
/// The gun on the car with its projectiles in the pool, its fire controls and counters.
void buildWeapons(engine::World& world, SceneRefs& refs);
/// The rocket's and grenade's blasts on their pooled kinds, the scorch mark, what sets a rocket off
/// along the road, and the scene's references on every barrel. After the gun, whose projectiles it arms.
void buildExplosives(engine::World& world, SceneRefs& refs);
/// The training screen's panel, controls and step texts, and its own stretch of road with a training zombie,
/// barrel, fuel barrel and road blocker. After every other builder: it uses the car, gun, pool and zombie.
void buildTraining(engine::World& world, SceneRefs& refs);
/// The explosive and fuel barrel samples, under the pool's `samples` before the pool makes its copies;
/// buildWorld calls it, buildExplosives wires them.
void addBarrelSamples(engine::World& world, engine::Object& samples, int barrels, int fuelBarrels);
/// Hands a pooled kind to the pool of buildWorld: `sample` carries a poolItem with its id and count and is
/// kept inactive under the pool's samples; its copies are made at once.
void addPoolSample(SceneRefs& refs, engine::Object& sample);

}  // namespace content
