#pragma once
// A training step about a control rather than an object on the road: shown as the step's element, it
// waits until the player has used the control (the car steered sideways, a gear changed, the flame held
// for a moment) and then moves the training on, as a shot zombie or barrel does.

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/widgets.h"

namespace game {

class CarController;
class SpeedChanger;
class TrainingSystem;

class TrainingStep : public engine::ComponentOf<TrainingStep> {
public:
    enum class Kind { GearChange, FlameHeld, Steer };

    Kind kind = Kind::GearChange;
    // Scene references.
    engine::Ref<TrainingSystem> trainsys;
    engine::Ref<SpeedChanger> gears;
    /// the flame the gun throws, and the control that throws it: either burning or held counts (a gun
    /// whose gauge is spent still teaches the hold)
    engine::Ref<engine::ParticleEffect> flame;
    engine::Ref<engine::Button> control;
    /// seconds the flame must burn to pass the step
    float holdSeconds = 1.f;
    /// the car the player steers, and the world units it must travel sideways (either way, all told) to
    /// pass the step
    engine::Ref<CarController> car;
    float steerDistance = 1.5f;

    void onEnable() override;
    void update() override;

    bool done() const { return done_; }

private:
    int startGear_ = 0;
    float held_ = 0;
    /// world units steered sideways since shown, and the car's x a frame ago
    float steered_ = 0;
    float lastX_ = 0;
    bool done_ = false;
};

}  // namespace game
