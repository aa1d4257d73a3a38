#pragma once
// Decoration: keeps its object turning about all three axes at set rates while enabled, in local or
// world space. With randomize, each enabling draws new rates from the range of the previous ones.

#include "engine/core/routine.h"
#include "engine/object/component.h"

namespace game {

class RotateSelfAxis : public engine::ComponentOf<RotateSelfAxis> {
public:
    /// degrees per second about x, y and z; negative turns the other way
    float xx = 0;
    float yy = 0;
    float zz = 0;
    /// turns the local angles (relative to the parent), else the world angles
    bool local = false;
    /// re-draw each rate between minus and plus itself on every enabling
    bool randomize = false;

    void onEnable() override;
    void onDisable() override;

private:
    engine::Routine RotateSelfIe();
};

}  // namespace game
