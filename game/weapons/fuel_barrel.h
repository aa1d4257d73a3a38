#pragma once
// A fuel barrel on the road, from the pool: it goes off like an explosive barrel and refuels the run:
// seconds on the countdown, twice as many bullets and a green message. On the training run it only
// moves the training on. Its road piece re-arms it with "_reset" when it places it again.

#include <cstdint>

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "game/weapons/barrel.h"

namespace game {

class RotateCamera;
class Shootter;
class Timer;
class UiStuff;

class FuelBarrel : public engine::ComponentOf<FuelBarrel, BarrelCommon> {
public:
    // Stored with the scene (with the drum's parts and the training link of BarrelCommon; a training fuel
    // barrel gives no fuel, no bullets and no message).
    /// the green glow around an unexploded fuel barrel
    engine::ObjectRef auraParticle;
    /// the marker floating over the barrel
    engine::ObjectRef message;

    /// seconds of fuel given; the shooter gets twice as many bullets
    int32_t timeAdded = 60;

    engine::Ref<RotateCamera> camShake;
    engine::Ref<Timer> t;
    engine::Ref<Shootter> shooter;
    /// shows the refuel message
    engine::Ref<UiStuff> ui;

    /// Goes off and refuels. A barrel that has gone off does nothing until `_reset()`.
    void bulletHit() override;
    /// Re-arms: drum, glow, marker, shadow and collider back, the explosion hidden.
    void _reset() override;
};

}  // namespace game
