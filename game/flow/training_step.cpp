#include "game/flow/training_step.h"

#include "engine/core/time.h"
#include "game/flow/training_system.h"
#include "game/vehicle/speed_changer.h"

namespace game {

void TrainingStep::onEnable() {
    const SpeedChanger* g = gears.get();
    startGear_ = g ? g->gear() : 0;
    held_ = 0;
    done_ = false;
}

void TrainingStep::update() {
    if (done_) return;
    bool passed = false;
    if (kind == Kind::GearChange) {
        const SpeedChanger* g = gears.get();
        passed = g && g->gear() != startGear_;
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
    done_ = true;
    if (auto* t = trainsys.get()) t->CallNext();
}

}  // namespace game
