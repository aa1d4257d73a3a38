#pragma once
// One road piece. It owns its zombies, the pooled blockers and barrels placed on it, its debris,
// railing, storm and (on the first piece) the brick wall, and lays them all out anew when the road
// moves it to the far end.

#include <vector>

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"

namespace engine {
class BoxCollider;
}

namespace game {

class PathMaper;
class poolItem;
class WallMaker;
class BuildingHandler;
class ZombiesBehaviour;

class PathUnit : public engine::ComponentOf<PathUnit> {
public:
    /// child "End": where the next piece begins
    engine::ObjectRef endPoint;
    /// child "Blocker": parent of the pooled blockers, barrels and fuel barrels on the piece
    engine::ObjectRef blocker;
    /// child "Runis": parent of the debris on the road
    engine::ObjectRef ruins;
    /// parent of the debris far beside the road
    engine::ObjectRef OutterRuins;
    /// parent of the debris along the road's edge
    engine::ObjectRef RoadSideRuins;
    /// the road on the parent object
    engine::Ref<PathMaper> pathmapper;
    /// every zombie active in the piece when it is created
    std::vector<engine::Ref<ZombiesBehaviour>> zombie;
    /// the pooled copies now placed on this piece
    std::vector<engine::Ref<poolItem>> blockers;
    /// the piece's brick wall, used on the first piece only
    engine::Ref<WallMaker> wall;
    /// the piece first in child order; set by PathMaper::IntialSetup
    bool FirstPiece = false;
    /// shown on one piece in three
    engine::ObjectRef storm;
    /// parent of railing segments, each shown at random
    engine::ObjectRef RoadSideRailing;
    /// roadside building groups under the piece, put back whenever it is laid out
    std::vector<engine::Ref<BuildingHandler>> buildingHandlers;

    void onCreate() override;
    void onTriggerEnter(engine::Collider& other) override;

    /// World position of "End".
    engine::Vec3 postionEnd() const;
    /// The world z of the near face of the piece's gate (its trigger), or false without one.
    bool gateStart(float& z) const;
    /// Lays the piece out anew; firstTime only for the first piece at the start of a run.
    void pathReset(bool firstTime);
    /// Gives every pooled copy on the piece back to the pool.
    void getRidOfBlockers();

private:
    /// the trigger across the road on this object, found at creation
    engine::Ref<engine::BoxCollider> gate_;

    /// Takes n copies of `id` onto the piece; false when the pool has none.
    bool placeFromPool(const char* id, int n, bool reset);
    engine::Vec3 drawBlockerPosition();
};

}  // namespace game
