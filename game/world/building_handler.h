#pragma once
// A trigger beside the road that makes the buildings under it shake and sink one after another when
// the car passes.

#include <vector>

#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace game {

class BuildingShakeDown;

class BuildingHandler : public engine::ComponentOf<BuildingHandler> {
public:
    /// every active building of this object and its descendants, in hierarchy order; gathered on the
    /// first frame
    std::vector<engine::Ref<BuildingShakeDown>> buildings;

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;

    /// Stops the sequence and puts every building back.
    void ResetBuildings();

private:
    engine::Routine startShakeDown();
};

}  // namespace game
