/*
 * Records the gear and the car's x each time the step is enabled, then tests the control chosen by
 * kind every frame and calls CallNext once it has been used.
 */
#include "game/flow/training_step.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/object/object.h"
#include "game/flow/training_system.h"
#include "game/vehicle/car_controller.h"
#include "game/vehicle/speed_changer.h"

namespace game {

void TrainingStep::onEnable() {
    const SpeedChanger* g = gears.get();
    startGear_ = g ? g->gear() : 0;
    held_ = 0;
    steered_ = 0;
    const CarController* c = car.get();
    lastX_ = c ? c->object().position().x : 0.f;
    done_ = false;
}

void TrainingStep::update() {
    if (done_) return;
    bool passed = false;
    if (kind == Kind::GearChange) {
        const SpeedChanger* g = gears.get();
        passed = g && g->gear() != startGear_;
    } else if (kind == Kind::Steer) {
        if (const CarController* c = car.get()) {
            const float x = c->object().position().x;
            // Adds up movement both ways: 1 unit right and 0.5 back make 1.5, enough for the
            // default steerDistance.
            steered_ += std::fabs(x - lastX_);
            lastX_ = x;
        }
        passed = steered_ >= steerDistance;
    } else {
        const engine::ParticleEffect* f = flame.get();
        const engine::Button* b = control.get();
        if ((f && f->isEmitting()) || (b && b->pressed()))
            held_ += time().deltaTime();
        else
            held_ = 0;
        passed = held_ >= holdSeconds;
    }
    if (!passed) return;
    // Latched first, so later frames cannot call CallNext again.
    done_ = true;
    if (auto* t = trainsys.get()) t->CallNext();
}

}  // namespace game
