#pragma once
// One wheel of the car: spins backwards about its own x axis in step with the gear.

#include "engine/object/component.h"

namespace game {

class RotateWheels : public engine::ComponentOf<RotateWheels> {
public:
    /// this wheel's spin factor, copied from the gear factor (turns per second)
    float speedChanger = 0;
    bool move = false;

    void StartMove() { move = true; }
    void StopMove() { move = false; }

    void update() override;
};

}  // namespace game
