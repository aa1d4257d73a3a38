#include "game/weapons/bajuka.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/object/object.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_effect.h"
#include "engine/render/trail_renderer.h"
#include "game/pool/pool_item.h"
#include "game/weapons/explosion.h"
#include "game/zombies/hit_events.h"
#include "game/zombies/zombies_behaviour.h"

namespace game {
namespace {

/// newtons at the push's centre, falling to nothing at kPushRadius
constexpr float kBlastForce = 2000.f;
/// units
constexpr float kPushRadius = 25.f;
/// units toward -z from the rocket that its blast pushes from, so what it hits is thrown down the road
constexpr float kPushBehind = 2.75f;
/// units above the rocket the road's scorch mark lies
constexpr float kMarkRise = 0.05f;
/// seconds the scorch mark shows before it fades
constexpr float kMarkFadeDelay = 5.f;
/// seconds of scaled time the blast shows before the rocket goes back to the pool
constexpr float kAfterBlast = 6.f;
/// seconds of scaled time a rocket that meets nothing flies
constexpr float kLifetime = 15.f;

bool tagIn(const engine::Object& o, std::initializer_list<std::string_view> tags) {
    for (std::string_view tag : tags)
        if (o.compareTag(tag)) return true;
    return false;
}

/// The rocket struck `other` and goes off: the hit a player sees, once a rocket.
void reportStrike(const engine::Collider& other, bool goneOff) {
    if (goneOff) return;
    const engine::RigidBody* body = other.attachedRigidBody();
    const engine::Object& owner = body ? body->object() : other.object();
    reportHit(Hit::By::Rocket, other.object(), owner.getComponent<ZombiesBehaviour>());
}

}  // namespace

void Bajuka::onEnable() {
    blastOnce = false;
    if (trails) {
        trails->setActive(true);
        // no streak from where the rocket was parked before
        if (auto* trail = trails->getComponent<engine::TrailRenderer>()) trail->clear();
    }
    stopRoutine("ResetThingsAutoIe");
    startRoutine("ResetThingsAutoIe", ResetThingsAutoIe());
}

void Bajuka::onTriggerEnter(engine::Collider& other) {
    const engine::Object& o = other.object();
    if (tagIn(o, {"Barrel", "Zombie", "Blocker", "Shot", "ColliderTrigger"})) {
        reportStrike(other, blastOnce);
        BlastThings();
        engine::log::info(" Hit with Bajuka " + o.tag());
    } else if (o.compareTag("Road")) {
        reportStrike(other, blastOnce);
        scorchRoad();
        BlastThings();
        engine::log::info(" Road Hit with Bajuka ");
    } else if (o.compareTag("Bricks")) {
        reportStrike(other, blastOnce);
        other.object().sendMessage("HitBajuka", {}, engine::SendMode::DontRequireReceiver);
        const engine::Vec3 here = object().position();
        BlastInAir({here.x, here.y, o.position().z});
        engine::log::info(" Bricks Hit with Bajuka ");
    }
}

void Bajuka::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.collider) return;
    const engine::Object& o = collision.object();
    if (o.compareTag("Road")) {
        reportStrike(*collision.collider, blastOnce);
        scorchRoad();
        BlastThings();
        engine::log::info(" Road Hit with Bajuka ");
    } else if (tagIn(o, {"Barrel", "Zombie", "Blocker", "Shot"})) {
        reportStrike(*collision.collider, blastOnce);
        BlastThings();
        engine::log::info(" Barrel Hit with Bajuka ");
    }
}

void Bajuka::scorchRoad() {
    explosion::leaveScorchMark(object().position() + engine::Vec3(0.f, kMarkRise, 0.f), kMarkFadeDelay,
                               explosion::MarkSprites::All);
}

void Bajuka::BlastThings() {
    if (blastOnce) return;
    blast();
}

void Bajuka::BlastInAir(engine::Vec3 point) {
    if (blastOnce) return;
    object().setPosition(point);
    blast();
}

void Bajuka::blast() {
    blastOnce = true;
    if (audioS) audioS->play();
    if (afterBlast) {
        afterBlast->object().setActive(true);
        afterBlast->play();
    }
    ResetThings();
    const engine::Vec3 at = object().position();
    explosion::blast(at, {kBlastForce, at - engine::Vec3(0.f, 0.f, kPushBehind), kPushRadius, true});
}

void Bajuka::ResetThings() {
    if (trails) trails->setActive(false);
    if (mesh) mesh->setActive(false);
    if (rgbd) {
        rgbd->setVelocity(engine::Vec3(0.f));
        rgbd->setKinematic(true);
    }
    stopRoutine("ResetThingsAutoIe");
    startRoutine("ResetThingsIe", ResetThingsIe());
}

engine::Routine Bajuka::ResetThingsIe() {
    co_await engine::wait(kAfterBlast);
    if (afterBlast) afterBlast->object().setActive(false);
    if (mesh) mesh->setActive(true);
    if (poolitem) poolitem->resetSelf();
    if (rgbd) rgbd->setKinematic(false);
}

engine::Routine Bajuka::ResetThingsAutoIe() {
    co_await engine::wait(kLifetime);
    if (afterBlast) afterBlast->object().setActive(false);
    // at rest in the pool: the next launch starts from its impulse alone
    if (rgbd) {
        rgbd->setVelocity(engine::Vec3(0.f));
        rgbd->setAngularVelocity(engine::Vec3(0.f));
    }
    if (poolitem) poolitem->resetSelf();
    if (rgbd) rgbd->setKinematic(false);
}

}  // namespace game
