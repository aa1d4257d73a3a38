#pragma once
// A grenade, from the pool: any collision arms it, and one second after the first it blows up once with
// a camera shake and a scorch mark, throws blockers and zombies, kills the zombies and sets off barrels.
// Eight seconds later it is re-armed and back in the pool. The gun can park one, but nothing throws it.

#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {
class AudioSource;
class BoxCollider;
class MeshRenderer;
class ParticleEffect;
class RigidBody;
struct Collision;
}  // namespace engine

namespace game {

class RotateCamera;

class Grenade : public engine::ComponentOf<Grenade> {
public:
    // Set in the scene.
    /// off from the blast to the reset
    engine::Ref<engine::BoxCollider> colliderB;
    /// hidden from the blast to the reset
    engine::Ref<engine::MeshRenderer> mesh;
    engine::Ref<engine::AudioSource> audioS;
    /// the explosion; its object is shown and played at the blast, hidden at the reset
    engine::Ref<engine::ParticleEffect> particle;
    /// kinematic from the blast to the reset
    engine::Ref<engine::RigidBody> rgbd;
    /// the camera rig, shaken at the blast
    engine::Ref<RotateCamera> camRotate;

    /// the grenade has blown up since its last reset
    bool blast = false;

    void onCollisionEnter(const engine::Collision& collision) override;

    /// One second after a collision: the blast, unless an earlier collision's has gone off already.
    engine::Routine blastGrenade();
    /// Re-arms: explosion hidden, body free, mesh and collider back.
    void _reset();

private:
    engine::Routine _resetSelf();
};

}  // namespace game
