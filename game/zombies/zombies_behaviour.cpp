#include "game/zombies/zombies_behaviour.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/assert.h"
#include "engine/core/random.h"
#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/animation.h"
#include "game/hud/ui_stuff.h"
#include "game/pool/pool.h"
#include "game/pool/pool_item.h"
#include "game/score/points_counter.h"
#include "game/zombies/hit_events.h"

namespace game {
namespace {

constexpr int32_t kFullHealth = 100;
constexpr int32_t kLegShotDamage = 35;  // the third leg hit kills: 100, 65, 30, -5
/// degrees: the walk faces world -z, against the car's direction of travel
constexpr engine::Vec3 kWalkFacing{0.f, 180.f, 0.f};
/// newton seconds, straight up, when the car runs the zombie down
constexpr engine::Vec3 kCarImpulse{0.f, 25.f, 0.f};
/// newton metre seconds about y, drawn as a whole number n with a <= n < b
constexpr int kCarSpin[2] = {40000, 75000};
/// radians per second: the thrown zombie's spin is capped at this, as a physics engine's top spin rate
/// would, so that it reads as a tumble and friction still slows it on the road
constexpr float kMaxSpin = 14.f;
/// units above the zombie's feet where the car's blood splash shows
constexpr float kCarBloodHeight = 3.f;
/// seconds a blood splash stays out of the pool
constexpr float kBloodLife = 1.f;
/// the blood's pitch is the time scale times this, clamped to 0..1: slow motion lowers it
constexpr float kBloodPitchPerTimeScale = 5.f;
/// seconds between catching fire and falling down
constexpr float kBurnFall = 1.f;
/// seconds of scaled time between a death and the reset nothing starts
constexpr float kResetDelay = 5.f;

const engine::Color kHeadShotColor{1.f, 0.f, 0.f};
const engine::Color kKillColor{0.f, 1.f, 0.f};

void showMessage(const char* text, engine::Color color) {
    if (UiStuff::ins) UiStuff::ins->ShowMessage(text, color);
}

}  // namespace

void ZombiesBehaviour::onCreate() {
    engine::Object& self = object();
    colliderForBajuka = self.findChild("Collider For bajuka");
    shadow = self.findChild("DropShadow");
    s = self.getComponent<engine::AudioSource>();
    anim = self.getComponent<engine::Animation>();
    rgbd = self.getComponent<engine::RigidBody>();
    // a training zombie's behaviour is made anew, maybe while its corpse lies: the collider's pose is not
    // taken from it, but from its foot at the feet
    bodyCollider_ = self.getComponent<engine::CapsuleCollider>();
    ENGINE_ASSERT(missedChecker, "a zombie needs its miss trigger (missedChecker)");
    ENGINE_ASSERT(fire, "a zombie needs its burning effect (fire)");
    ENGINE_ASSERT(rgbd && bodyCollider_, "a zombie needs its body and its capsule collider");
    ENGINE_ASSERT(anim && s, "a zombie needs its animation and its impact sound");
    ENGINE_ASSERT(shadow && colliderForBajuka,
                  "a zombie needs its children \"DropShadow\" and \"Collider For bajuka\"");
    // a training zombie stands hidden until its step shows it, and starts then
    if (traning) startStuff();
}

void ZombiesBehaviour::startStuff() {
    startRoutine("_start", _start());
}

void ZombiesBehaviour::resetStuff() {
    health = kFullHealth;
    headShot = false;
    counted = false;
    carMet_ = false;
    missedChecker->setActive(true);
    // the road's builder resets its zombies before they are first created, when the body is not found yet
    if (rgbd) rgbd->setKinematic(true);
    stopRoutine("_start");
    object().setLocalPosition(engine::Vec3(0.f));
    object().setRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
}

engine::Routine ZombiesBehaviour::_start() {
    fire->setActive(false);
    rgbd->setConstraints(engine::RigidBodyConstraints::FreezeRotation);
    shadow->setActive(true);
    colliderForBajuka->setActive(true);
    enableHitZones(true);
    standBody();
    rgbd->setKinematic(false);
    object().setEulerAngles(kWalkFacing);
    anim->play("walk");
    canWalk = true;
    // the test follows the move: the walk ends on the first frame after death, one step further on
    do {
        co_await engine::nextFrame();
        if (!traning) rgbd->movePosition(rgbd->position() + object().forward() * time().deltaTime());
    } while (canWalk);
}

void ZombiesBehaviour::ZombieHit(engine::Vec3 pos, PartRepresents part) {
    if (!canWalk) return;  // a bullet that lands after death is lost
    if (health == kFullHealth) countKill();
    bleed("_blood" + std::to_string(engine::random().range(1, 4)), pos);
    missedChecker->setActive(false);
    switch (part) {
        case PartRepresents::Torres:
            HandleBodyShot();
            break;
        case PartRepresents::Head:
            HandleHeadShot();
            break;
        default:
            HandleLegShot();
            break;
    }
}

void ZombiesBehaviour::HandleHeadShot() {
    if (health <= 0) return;  // a corpse does not die twice
    headShot = true;
    showMessage("Head Shots !!!", kHeadShotColor);
    stopRoutine("_playWalkAgain");
    playerDeadThings();
    fall("fallBack");
}

void ZombiesBehaviour::explosionHit() {
    countKill();
    HandleHeadShot();
}

void ZombiesBehaviour::HandleBodyShot() {
    stopRoutine("_playWalkAgain");
    playerDeadThings();
    fall("fallBack");
}

void ZombiesBehaviour::HandleLegShot() {
    stopRoutine("_playWalkAgain");
    health -= kLegShotDamage;
    if (health <= 0) {
        playerDeadThings();
        fall("fallToFace");
        return;
    }
    crossFade("hit" + std::to_string(engine::random().range(1, 3)));
    // the hit clip plays over the walk, which goes on; the default clip's length is the recovery time
    const engine::AnimationClip* recovery = anim->clip();
    startRoutine("_playWalkAgain", _playWalkAgain(recovery ? recovery->length : 0.f));
}

engine::Routine ZombiesBehaviour::_playWalkAgain(float t) {
    co_await engine::wait(t);
    // the flame or the car may have killed it meanwhile, which stops no routine
    if (canWalk) crossFade("shamble");
}

void ZombiesBehaviour::playerDeadThings() {
    missedChecker->setActive(false);
    colliderForBajuka->setActive(false);
    // a corpse takes no more hits: shots pass through where it stood
    enableHitZones(false);
    shadow->setActive(false);
    canWalk = false;
    health = 0;
    if (traning) {
        if (trainsys) trainsys();
        // gone at the end of the frame, so the caller's fall still plays
        world().destroy(*this);
        return;
    }
    if (!headShot) showMessage("+1 Zombie Shots.", kKillColor);
}

void ZombiesBehaviour::lightUp() {
    if (health <= 0) return;
    fire->setActive(true);
    countKill();
    playerDeadThings();
    // a training zombie's behaviour (and so any routine of it) is gone at the end of this frame
    if (traning) {
        fall("fallToFace");
        return;
    }
    startRoutine("fallOutPlayer", fallOutPlayer());
}

engine::Routine ZombiesBehaviour::fallOutPlayer() {
    co_await engine::wait(kBurnFall);
    fall("fallToFace");
}

void ZombiesBehaviour::onCollisionEnter(const engine::Collision& collision) {
    if (!collision.object().compareTag("Player")) return;
    // One meeting with the car is one hit: its box goes on touching the zombie's other colliders (the hit
    // zones) a step or two later, and a thrown corpse may fall on it again.
    if (carMet_) return;
    carMet_ = true;
    reportHit(Hit::By::Car, object(), this);
    if (!canWalk) return;
    bleed("_blood4", object().position() + engine::Vec3(0.f, kCarBloodHeight, 0.f));
    s->play();
    // thrown free of constraints, the body tumbles as a whole and lies where it lands: its capsule is not
    // laid out along the road as for a fall on the spot (it would sit inside the car and be pinned there)
    crossFade("fallToFace");
    countKill();
    rgbd->setConstraints(engine::RigidBodyConstraints::None);
    rgbd->addForce(kCarImpulse, engine::ForceMode::Impulse);
    const int spin = engine::random().range(kCarSpin[0], kCarSpin[1]);
    rgbd->addTorque(engine::Vec3(0.f, float(spin), 0.f), engine::ForceMode::Impulse);
    playerDeadThings();
}

void ZombiesBehaviour::fixedUpdate() {
    if (canWalk) return;  // a walking zombie cannot turn
    const engine::Vec3 w = rgbd->angularVelocity();
    const float rate = glm::length(w);
    if (rate > kMaxSpin) rgbd->setAngularVelocity(w * (kMaxSpin / rate));
}

void ZombiesBehaviour::hideShadow() {
    shadow->setActive(false);
}

bool ZombiesBehaviour::onMessage(std::string_view name, const engine::MessageArg&) {
    if (name != "hideShadow") return false;
    hideShadow();
    return true;
}

void ZombiesBehaviour::countKill() {
    if (counted) return;
    counted = true;
    if (PointsCounter::ins) PointsCounter::ins->incrimentZombie();
}

void ZombiesBehaviour::bleed(std::string_view id, engine::Vec3 at) {
    poolItem* item = Pool::ins ? Pool::ins->getObjPool(id) : nullptr;
    if (!item) return;
    engine::Object& splash = item->object();
    if (auto* sound = splash.getComponentInChildren<engine::AudioSource>(true))
        sound->pitch = std::clamp(time().timeScale() * kBloodPitchPerTimeScale, 0.f, 1.f);
    splash.setPosition(at);
    splash.setActive(true);
    item->resetSelf(kBloodLife);
}

void ZombiesBehaviour::crossFade(std::string_view clip) {
    anim->crossFade(clip);
}

void ZombiesBehaviour::fall(std::string_view clip) {
    crossFade(clip);
    // the model faces local +z: "fallBack" lays it out behind its feet, the others in front of them
    layBody(clip == "fallBack" ? -1.f : 1.f);
}

void ZombiesBehaviour::standBody() {
    engine::CapsuleCollider& capsule = *bodyCollider_;
    if (capsule.direction() == engine::CapsuleCollider::Direction::Y) return;
    capsule.setDirection(engine::CapsuleCollider::Direction::Y);
    capsule.setCenter({0.f, capsule.height() / 2.f, 0.f});
}

void ZombiesBehaviour::layBody(float side) {
    engine::CapsuleCollider& capsule = *bodyCollider_;
    // feet where they stood, the length along the road, resting on it
    capsule.setDirection(engine::CapsuleCollider::Direction::Z);
    capsule.setCenter({0.f, capsule.radius(), side * capsule.height() / 2.f});
}

void ZombiesBehaviour::enableHitZones(bool enabled) {
    for (engine::Object* child : object().children()) {
        if (!child->getComponent<ShotRecevied>()) continue;
        if (auto* zone = child->getComponent<engine::Collider>()) zone->setEnabled(enabled);
    }
}

engine::Routine ZombiesBehaviour::_resetStuff() {
    co_await engine::wait(kResetDelay);
    resetStuff();
}

}  // namespace game
