#pragma once
// The bazooka rocket, from the pool. The gun parks it inactive at the muzzle and launches it with one
// impulse; it flies as a plain body and blows up on the first barrel, zombie, blocker, road or wall it
// touches (on a wall, on the wall's plane, after telling the wall to fall). Its blast throws blockers,
// zombies and bricks, kills the zombies and sets off barrels. It goes back to the pool 6 s after its
// blast, or 15 s after launch when it meets nothing.

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {
class AudioSource;
class Collider;
class ParticleEffect;
class RigidBody;
struct Collision;
}  // namespace engine

namespace game {

class poolItem;

class Bajuka : public engine::ComponentOf<Bajuka> {
public:
    // Set in the scene.
    /// the visible rocket: hidden at the blast, shown again at the clean-up
    engine::ObjectRef mesh;
    /// kinematic from the blast to the clean-up
    engine::Ref<engine::RigidBody> rgbd;
    /// the smoke trail: shown at launch, hidden at the blast
    engine::ObjectRef trails;
    /// the explosion: shown and played at the blast, hidden at the clean-up
    engine::Ref<engine::ParticleEffect> afterBlast;
    /// not read: the gun sets the launch
    float speed = 0;
    /// the rocket's own pooled item, to go back with
    engine::Ref<poolItem> poolitem;
    /// the explosion sound
    engine::Ref<engine::AudioSource> audioS;

    /// the rocket has blown up since its launch
    bool blastOnce = false;

    void onEnable() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onCollisionEnter(const engine::Collision& collision) override;

private:
    /// Blows up where the rocket is, once per launch.
    void BlastThings();
    /// Blows up at `point`, the rocket moved there first; once per launch, the move included.
    void BlastInAir(engine::Vec3 point);
    void blast();
    /// Stops the rocket: hidden, still, the clean-up timer in place of the lifetime.
    void ResetThings();
    void scorchRoad();

    engine::Routine ResetThingsIe();
    engine::Routine ResetThingsAutoIe();
};

}  // namespace game
