#include "game/weapons/grenade.h"

#include "engine/audio/audio_source.h"
#include "engine/object/object.h"
#include "engine/physics/colliders.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "game/camera/rotate_camera.h"
#include "game/pool/pool_item.h"
#include "game/weapons/explosion.h"
#include "game/zombies/hit_events.h"
#include "game/zombies/zombies_behaviour.h"

namespace game {
namespace {

/// seconds of scaled time from a collision to the blast
constexpr float kFuse = 1.f;
/// seconds of scaled time from the blast to the grenade's return to the pool
constexpr float kBackToPool = 8.f;
/// newtons at the grenade, falling to nothing at kPushRadius
constexpr float kBlastForce = 3500.f;
/// units
constexpr float kPushRadius = 37.f;
/// units above the grenade the scorch mark lies
constexpr float kMarkRise = 0.25f;
/// seconds the scorch mark shows before it fades
constexpr float kMarkFadeDelay = 5.f;

}  // namespace

void Grenade::onCollisionEnter(const engine::Collision& collision) {
    // each bounce before the blast is a hit a player sees
    if (!blast && collision.collider) {
        const engine::RigidBody* body = collision.rigidBody();
        const engine::Object& owner = body ? body->object() : collision.object();
        reportHit(Hit::By::Grenade, collision.object(), owner.getComponent<ZombiesBehaviour>());
    }
    startRoutine("blastGrenade", blastGrenade());
}

engine::Routine Grenade::blastGrenade() {
    co_await engine::wait(kFuse);
    if (blast) co_return;
    if (camRotate && camRotate->isActiveAndEnabled()) camRotate->CamShake();
    blast = true;
    if (audioS) audioS->play();
    if (mesh) mesh->setEnabled(false);
    if (colliderB) colliderB->setEnabled(false);
    if (particle) {
        particle->object().setActive(true);
        particle->play();
    }
    const engine::Vec3 at = object().position();
    explosion::leaveScorchMark(at + engine::Vec3(0.f, kMarkRise, 0.f), kMarkFadeDelay,
                               explosion::MarkSprites::All);
    explosion::blast(at, {kBlastForce, at, kPushRadius, false});
    if (rgbd) rgbd->setKinematic(true);
    startRoutine(_resetSelf());
}

engine::Routine Grenade::_resetSelf() {
    co_await engine::wait(kBackToPool);
    _reset();
    if (auto* item = object().getComponent<poolItem>()) item->resetSelf();
}

void Grenade::_reset() {
    if (particle) particle->object().setActive(false);
    if (rgbd) rgbd->setKinematic(false);
    blast = false;
    if (mesh) mesh->setEnabled(true);
    if (colliderB) colliderB->setEnabled(true);
}

}  // namespace game
