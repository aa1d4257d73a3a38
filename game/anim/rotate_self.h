#pragma once
// Decoration: keeps its object spinning about the local vertical axis while enabled.

#include "engine/core/routine.h"
#include "engine/object/component.h"

namespace game {

class RotateSelf : public engine::ComponentOf<RotateSelf> {
public:
    /// degrees per second about local y
    float speed = 5;

    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine RotateSelfIe();
};

}  // namespace game
