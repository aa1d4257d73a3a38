#pragma once
// What a player sees of a crash: a fire ball with its flash, smoke and sparks at the point of impact, a
// short shake of the thrown crash camera, and that camera's lens kept turned towards the wreck while the
// camera tumbles, so the view never settles on bare road.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/render/particle_effect.h"

namespace game {

class CarController;

class CrashBlast : public engine::ComponentOf<CrashBlast> {
public:
    // Scene references.
    engine::Ref<CarController> car;
    /// the explosion played at the impact; its object is moved there and switched on
    engine::Ref<engine::ParticleEffect> blast;
    /// the camera object below the crash camera's body; shaken and aimed, the body keeps its tumble
    engine::ObjectRef lens;

    /// car-local offset of the point of impact: the front bumper
    engine::Vec3 impactOffset{0.f, 1.f, 2.4f};
    /// car-local point the lens looks at: the middle of the wreck
    engine::Vec3 aimOffset{0.f, 0.8f, 0.f};
    /// per second; how fast the lens swings onto the wreck (0 leaves it as the tumble turns it)
    float aimRate = 6.f;
    /// world units of the first shaken frame, and taken off per frame
    float shakeIntensity = 0.35f, shakeDecay = 0.025f;

    void update() override;
    void lateUpdate() override;

    /// Plays the explosion and the shake where the car stands now.
    void explode();

    engine::Routine shakeIe();

private:
    float next01();

    bool wasDead_ = false;
    engine::Vec3 shake_{0.f};
    uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace game
