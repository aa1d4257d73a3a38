#pragma once
// A zombie on the road: walks at the oncoming car once started, reacts to hits by zone, dies, burns in
// the flame and is thrown when the car runs into it. Each road piece owns its zombies and re-uses them
// every time it is laid out; a training zombie walks on the spot and moves the training on when it dies.
//
// A zombie adds to the run's kill count at most once between two resets, whatever reaches it: the first
// bullet hit, the flame, the car or a blast. A blast on a corpse still pushes its body (the explosion's
// own force) but does not kill it again.
//
// A corpse's colliders lie where it lies: its hit zones are off from its death until it walks again, and
// its body's collider lies along its fall, so that shots and the laser pass over it to what is behind.

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/message.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "game/zombies/shot_recevied.h"

namespace engine {
class Animation;
class AudioSource;
class CapsuleCollider;
class RigidBody;
}  // namespace engine

namespace game {

class ZombiesBehaviour : public engine::ComponentOf<ZombiesBehaviour> {
public:
    using PartRepresents = ShotRecevied::PartRepresents;

    /// told when a training zombie dies: the training run's `CallNext`, bound by the scene
    std::function<void()> trainsys;
    /// the miss trigger (holds a MissedChecker); active only while the zombie can still be missed
    engine::ObjectRef missedChecker;

private:
    /// found on this object at creation
    engine::Ref<engine::Animation> anim;

public:
    /// true from the start of the walk until death; a zombie that cannot walk ignores hits and the car
    bool canWalk = false;
    /// the zombie belongs to the training run
    bool traning = false;

private:
    /// found on this object at creation
    engine::Ref<engine::RigidBody> rgbd;
    /// 100 means not hit since the last reset; 0 after death
    int32_t health = 100;
    /// found on this object at creation: played when the car hits the zombie
    engine::Ref<engine::AudioSource> s;
    /// found at creation: the direct child "DropShadow"
    engine::ObjectRef shadow;
    /// found at creation: the direct child "Collider For bajuka", through which the rocket finds the zombie
    engine::ObjectRef colliderForBajuka;

public:
    /// burning effect, shown when the flame lights the zombie
    engine::ObjectRef fire;

private:
    /// the current death was a head shot: no "+1 Zombie Shots." message
    bool headShot = false;
    /// already in the kill count since the last reset
    bool counted = false;
    /// the car has met the zombie since the last reset: later touches are the same meeting
    bool carMet_ = false;
    /// found on this object at creation: the body's own collider, its foot at the zombie's feet; laid down
    /// along the fall when the zombie falls and stood up again when it walks
    engine::Ref<engine::CapsuleCollider> bodyCollider_;

public:
    void onCreate() override;
    void fixedUpdate() override;
    void onCollisionEnter(const engine::Collision& collision) override;
    bool onMessage(std::string_view name, const engine::MessageArg& arg) override;

    /// Starts the walk.
    void startStuff();
    /// Back to waiting, standing still at the parent's origin, with full health.
    void resetStuff();
    /// A bullet struck zone `part` at `pos`.
    void ZombieHit(engine::Vec3 pos, PartRepresents part);
    /// Killed as a head shot; a corpse is left alone.
    void HandleHeadShot();
    /// A blast reached the zombie: it joins the kill count unless already counted since its reset and dies
    /// as a head shot unless already dead. Explosions call this in place of HandleHeadShot() and the
    /// points counter's incrimentZombie(), so that a corpse is never counted again.
    void explosionHit();
    /// The flame sets the zombie on fire; it falls on its face a second later.
    void lightUp();
    void hideShadow();

    /// Hit points left: 100 untouched, 0 dead.
    int32_t currentHealth() const { return health; }
    bool diedOfHeadShot() const { return headShot; }
    bool inKillCount() const { return counted; }

private:
    void HandleBodyShot();
    void HandleLegShot();
    void playerDeadThings();
    /// Adds the zombie to the run's kill count, once between two resets.
    void countKill();
    /// Takes a blood splash of kind `id` from the pool and shows it at `at` for a moment.
    void bleed(std::string_view id, engine::Vec3 at);
    void crossFade(std::string_view clip);
    /// Cross-fades to a fall clip and lays the body's collider down where the model falls: backwards for
    /// "fallBack", on its face for the rest.
    void fall(std::string_view clip);
    /// The body collider standing, or lying on the road with its head towards local +z (side 1) or -z (-1).
    void standBody();
    void layBody(float side);
    void enableHitZones(bool enabled);

    engine::Routine _start();
    engine::Routine _playWalkAgain(float t);
    engine::Routine fallOutPlayer();
    /// Resets the zombie a while after its death; nothing starts it.
    engine::Routine _resetStuff();
};

}  // namespace game
