#pragma once
// An explosive barrel on the road, from the pool: shot, run into, burnt or caught in another blast, it
// goes off, kills the zombies around it, throws zombies and road blockers, sets off its neighbours inside
// its own blast and leaves a scorch mark. Its road piece re-arms it with "_reset" when it places it again.

#include <functional>
#include <string_view>

#include "engine/object/component.h"
#include "engine/object/message.h"
#include "engine/object/ref.h"

namespace engine {
class AudioSource;
class BoxCollider;
class MeshRenderer;
class Object;
class ParticleEffect;
}  // namespace engine

namespace game {

class RotateCamera;

/// The parts both kinds of barrel share.
struct BarrelParts {
    engine::BoxCollider* colliderB;
    engine::MeshRenderer* mesh;
    engine::AudioSource* audioS;
    engine::ParticleEffect* particle;
    engine::Object* shadow;
};

/// What an explosive and a fuel barrel have alike: the drum's parts, the training link, going off once
/// until re-armed, and the "bulletHit" and "_reset" messages.
class BarrelCommon : public engine::Component {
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

    /// the barrel belongs to the training run
    bool Training = false;
    /// told when a training barrel goes off: the training run's `CallNext`, bound by the scene
    std::function<void()> trainsys;

    /// Not gone off since it was last re-armed.
    bool armed() const;
    /// Goes off. A barrel that has gone off does nothing until `_reset()`.
    virtual void bulletHit() = 0;
    virtual void _reset() = 0;

    /// "bulletHit" and "_reset".
    bool onMessage(std::string_view name, const engine::MessageArg& arg) override;

protected:
    BarrelParts parts() const;
    /// The start of going off: false (and nothing done) when the barrel has gone off already; else the
    /// camera rig `shake` shakes and a training barrel moves the training on.
    bool startGoingOff(RotateCamera* shake);
};

class Barrel : public engine::ComponentOf<Barrel, BarrelCommon> {
public:
    /// the camera rig to shake
    engine::Ref<RotateCamera> camRotate;

    void bulletHit() override;
    /// Re-arms: the drum, shadow and collider back, the explosion hidden.
    void _reset() override;
};

/// The blast of a barrel of either kind at `barrel`: boom, drum and collider off (before it looks for
/// neighbours, so two barrels never set each other off twice), its body held still until it is re-armed,
/// a scorch mark that starts fading after `markFadeDelay` s, the explosion effect, and then what it
/// catches within reach.
void barrelBlast(engine::Object& barrel, const BarrelParts& parts, float markFadeDelay);

/// Re-arms the shared parts of a barrel of either kind; one with a body stands upright again, at rest.
void barrelRearm(engine::Object& barrel, const BarrelParts& parts);

}  // namespace game
