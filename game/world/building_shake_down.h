#pragma once
// A roadside building that trembles and sinks into the ground once its group's sequence reaches it, at one
// pace at every frame rate.

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/object/component.h"

namespace game {

class BuildingShakeDown : public engine::ComponentOf<BuildingShakeDown> {
public:
    /// the building's local position when it was created
    engine::Vec3 intialLocation{0.f};

    void onCreate() override;

    /// Starts the building's own shake, "_startShakeDown"; a second start shakes twice over.
    void startShakeDown();
    /// Stops every shake and puts the building back where it was created.
    void resetSelf();

private:
    engine::Routine _startShakeDown();
};

}  // namespace game
