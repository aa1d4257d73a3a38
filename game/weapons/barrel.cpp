#include "game/weapons/barrel.h"

#include "engine/audio/audio_source.h"
#include "engine/object/object.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "game/camera/rotate_camera.h"
#include "game/weapons/explosion.h"
#include "game/zombies/hit_events.h"

namespace game {
namespace {

/// units above the barrel's origin the scorch mark lies
constexpr float kMarkRise = 0.25f;
/// seconds the scorch mark shows before it fades
constexpr float kMarkFadeDelay = 3.f;
/// newtons at the barrel, falling to nothing at kPushRadius
constexpr float kBlastForce = 4000.f;
/// units
constexpr float kPushRadius = 37.f;

}  // namespace

void barrelBlast(engine::Object& barrel, const BarrelParts& parts, float markFadeDelay) {
    if (parts.audioS) parts.audioS->play();
    if (parts.mesh) parts.mesh->setEnabled(false);
    if (parts.colliderB) parts.colliderB->setEnabled(false);
    if (parts.shadow) parts.shadow->setActive(false);
    // without its collider a loose drum would fall through the road, taking its explosion with it
    if (auto* body = barrel.getComponent<engine::RigidBody>()) body->setKinematic(true);

    const engine::Vec3 at = barrel.position();
    explosion::leaveScorchMark(at + engine::Vec3(0.f, kMarkRise, 0.f), markFadeDelay,
                               explosion::MarkSprites::First);
    if (parts.particle) {
        parts.particle->object().setActive(true);
        parts.particle->play();
    }
    explosion::blast(at, {kBlastForce, at, kPushRadius, false});
}

void barrelRearm(engine::Object& barrel, const BarrelParts& parts) {
    if (auto* body = barrel.getComponent<engine::RigidBody>()) {
        // placed again standing and at rest, whatever knocked it about on its last piece
        barrel.setLocalRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
        body->setKinematic(false);
        body->setVelocity(engine::Vec3(0.f));
        body->setAngularVelocity(engine::Vec3(0.f));
    }
    if (parts.particle) parts.particle->object().setActive(false);
    if (parts.shadow) parts.shadow->setActive(true);
    if (parts.mesh) parts.mesh->setEnabled(true);
    if (parts.colliderB) parts.colliderB->setEnabled(true);
}

bool BarrelCommon::armed() const {
    return !colliderB || colliderB->enabled();
}

BarrelParts BarrelCommon::parts() const {
    return {colliderB.get(), mesh.get(), audioS.get(), particle.get(), shadow.get()};
}

bool BarrelCommon::startGoingOff(RotateCamera* shake) {
    // a blast that caught this barrel before a chain set it off still lists it: it goes off once
    if (!armed()) return false;
    if (shake && shake->isActiveAndEnabled()) shake->CamShake();
    if (Training && trainsys) trainsys();
    reportBarrelBlast();
    return true;
}

void Barrel::bulletHit() {
    if (!startGoingOff(camRotate.get())) return;
    barrelBlast(object(), parts(), kMarkFadeDelay);
}

void Barrel::_reset() {
    barrelRearm(object(), parts());
}

bool BarrelCommon::onMessage(std::string_view name, const engine::MessageArg&) {
    if (name == "bulletHit") {
        bulletHit();
        return true;
    }
    if (name == "_reset") {
        _reset();
        return true;
    }
    return false;
}

}  // namespace game
