#pragma once
// A fuel barrel on the road, from the pool: it goes off like an explosive barrel and refuels the run:
// seconds on the countdown, twice as many bullets and a green message. On the training run it only
// moves the training on. Its road piece re-arms it with "_reset" when it places it again.

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/object/component.h"
#include "engine/object/message.h"
#include "engine/object/ref.h"

namespace engine {
class AudioSource;
class BoxCollider;
class MeshRenderer;
class ParticleEffect;
}  // namespace engine

namespace game {

class RotateCamera;
class Shootter;
class Timer;
class UiStuff;

class FuelBarrel : public engine::ComponentOf<FuelBarrel> {
public:
    // Stored with the scene.
    /// off once the barrel has gone off: no cast, overlap or contact finds it again until it is re-armed
    engine::Ref<engine::BoxCollider> colliderB;
    /// the drum
    engine::Ref<engine::MeshRenderer> mesh;
    /// the boom
    engine::Ref<engine::AudioSource> audioS;
    /// the explosion; its object is inactive until the barrel goes off
    engine::Ref<engine::ParticleEffect> particle;
    /// what stands on the road with the drum: the blob shadow (and the paint band)
    engine::ObjectRef shadow;
    /// the green glow around an unexploded fuel barrel
    engine::ObjectRef auraParticle;
    /// the marker floating over the barrel
    engine::ObjectRef message;

    /// seconds of fuel given; the shooter gets twice as many bullets
    int32_t timeAdded = 60;

    engine::Ref<RotateCamera> camShake;
    engine::Ref<Timer> t;
    engine::Ref<Shootter> shooter;
    /// the barrel belongs to the training run: no fuel, no bullets, no message
    bool Training = false;
    /// told when a training fuel barrel goes off: the training run's `CallNext`, bound by the scene
    std::function<void()> trainsys;
    /// shows the refuel message
    engine::Ref<UiStuff> ui;

    /// Not gone off since it was last re-armed.
    bool armed() const;
    /// Goes off and refuels. A barrel that has gone off does nothing until `_reset()`.
    void bulletHit();
    /// Re-arms: drum, glow, marker, shadow and collider back, the explosion hidden.
    void _reset();

    /// "bulletHit" and "_reset".
    bool onMessage(std::string_view name, const engine::MessageArg& arg) override;
};

}  // namespace game
