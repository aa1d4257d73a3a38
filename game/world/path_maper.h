#pragma once
// The endless road: a fixed set of road pieces end to end along +z. Each time the car enters a piece,
// the piece it entered before moves to the far end and is laid out anew. A piece is entered when the
// car meets its gate (a trigger across the road) or when the car's front passes the gate's near face
// between two frames: a long frame moves the car farther than the gate is deep, and that move counts too.

#include <vector>

#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"

namespace game {

class PathUnit;

class PathMaper : public engine::ComponentOf<PathMaper> {
public:
    /// the pieces in road order: rearmost first, farthest ahead last
    std::vector<engine::Ref<PathUnit>> units;
    /// the piece the car entered last
    std::vector<engine::Ref<PathUnit>> sequneceManager;
    /// the car, whose passing of a gate between two frames enters that piece
    engine::ObjectRef player;

    void lateUpdate() override;

    /// Lays every piece out end to end from the origin, in child order. Called at the start of a run.
    void IntialSetup();
    /// A piece tells the road that the car has entered it.
    void playerCrossed(PathUnit& unitToMove);

    /// Units of road laid ahead of the car: from its position to the far end of the last piece.
    float roadAhead() const;

private:
    /// The world z of the car's front, or false without a car.
    bool carFront(float& z) const;

    /// the car's front at the end of the last frame, while tracked
    float lastFront_ = 0;
    bool tracking_ = false;
};

}  // namespace game
