#pragma once
// The endless road: a fixed set of road pieces end to end along +z. Each time the car enters a piece,
// the piece it entered before moves to the far end and is laid out anew.

#include <vector>

#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace game {

class PathUnit;

class PathMaper : public engine::ComponentOf<PathMaper> {
public:
    /// the pieces in road order: rearmost first, farthest ahead last
    std::vector<engine::Ref<PathUnit>> units;
    /// the piece the car entered last
    std::vector<engine::Ref<PathUnit>> sequneceManager;

    /// Lays every piece out end to end from the origin, in child order. Called at the start of a run.
    void IntialSetup();
    /// A piece tells the road that the car has entered it.
    void playerCrossed(PathUnit& unitToMove);
};

}  // namespace game
