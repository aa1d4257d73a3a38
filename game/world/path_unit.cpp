#include "game/world/path_unit.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/colliders.h"
#include "game/pool/pool.h"
#include "game/pool/pool_item.h"
#include "game/world/building_handler.h"
#include "game/world/path_maper.h"
#include "game/world/road_blockes.h"
#include "game/world/wall_maker.h"

#include "game/zombies/zombies_behaviour.h"

namespace game {
namespace {

// Layout ranges, drawn as integers n with a <= n < b, in the piece's local units.
constexpr int kZombieX[2] = {-9, 9};
constexpr int kZombieZFirst = -200;  /// units: the first piece reaches back over the start
constexpr int kZombieZ = -150;       /// units
constexpr int kZombieZEnd = 250;     /// units
constexpr int kBlockerX[2] = {-8, 8};
constexpr int kBlockerZFirst = 100;  /// units: the start of a run stays clear
constexpr int kBlockerZEnd = 500;    /// units
constexpr int kMaxBlockers = 6;      // drawn 0..5
/// units along a run's first piece, from the car's start, where the car's starting lane (the road's
/// centre) is kept free of blockers and barrels, so that a run left to drive straight on does not end in
/// its first seconds; and units either side of the centre line that stay free: the car's half width, a
/// blocker's, and room for one the zombies have pushed askew
constexpr float kStartLaneClear = 150.f;
constexpr float kStartLaneHalfWidth = 4.f;
constexpr int kMaxBarrels = 2;  // drawn 0..1, also fuel barrels
constexpr int kStormOdds = 3;   // one piece in three
constexpr int kRuinOdds = 4;    // one road ruin in four
constexpr int kRuinX[2] = {-12, 13};
constexpr float kRuinHeight = 5.f;  /// units
constexpr int kOuterLeftX[2] = {-60, -40};
constexpr int kOuterRightX[2] = {40, 60};
constexpr int kOuterOdds = 5;    // one far ruin in five
constexpr int kRailOdds = 4;     // one railing segment in four
constexpr int kPieceZEnd = 500;  /// units: debris spreads over the whole piece

int draw(int a, int b) {
    return engine::random().range(a, b);
}

}  // namespace

void PathUnit::onCreate() {
    endPoint = object().findChild("End");
    blocker = object().findChild("Blocker");
    ruins = object().findChild("Runis");
    if (engine::Object* parent = object().parent()) pathmapper = parent->getComponent<PathMaper>();
    std::vector<engine::BoxCollider*> boxes;
    object().getComponents(boxes);
    for (auto* box : boxes)
        if (box->isTrigger()) {
            gate_ = box;
            break;
        }
    std::vector<ZombiesBehaviour*> found;
    object().getComponentsInChildren(found);
    for (auto* z : found) zombie.emplace_back(z);
    std::vector<BuildingHandler*> handlers;
    object().getComponentsInChildren(handlers, true);
    for (auto* h : handlers) buildingHandlers.emplace_back(h);
    // a pass of the road places at most this many pooled items, and the first pass comes mid-run
    constexpr std::size_t kMostPlaced = (kMaxBlockers - 1) + 2 * (kMaxBarrels - 1);
    blockers.reserve(kMostPlaced);
    if (engine::Object* parent = blocker.get()) parent->reserveChildren(kMostPlaced);
}

void PathUnit::onTriggerEnter(engine::Collider& other) {
    if (other.object().compareTag("Player") && pathmapper) pathmapper->playerCrossed(*this);
}

engine::Vec3 PathUnit::postionEnd() const {
    return endPoint ? endPoint->position() : object().position();
}

bool PathUnit::gateStart(float& z) const {
    const engine::BoxCollider* box = gate_.get();
    if (!box) return false;
    z = object().transformPoint(box->center() - engine::Vec3(0.f, 0.f, box->size().z * 0.5f)).z;
    return true;
}

void PathUnit::getRidOfBlockers() {
    for (const auto& item : blockers)
        if (item) item->resetSelf();
    blockers.clear();
}

engine::Vec3 PathUnit::drawBlockerPosition() {
    const int x = draw(kBlockerX[0], kBlockerX[1]);
    const int z = draw(FirstPiece ? kBlockerZFirst : 0, kBlockerZEnd);
    float across = float(x);
    // one drawn into the starting lane stands beside it, on its own side
    if (FirstPiece && float(z) < kStartLaneClear && std::fabs(across) < kStartLaneHalfWidth)
        across = across < 0.f ? -kStartLaneHalfWidth : kStartLaneHalfWidth;
    return {across, 0.f, float(z)};
}

bool PathUnit::placeFromPool(const char* id, int n, bool reset) {
    for (int i = 0; i < n; ++i) {
        poolItem* item = Pool::ins ? Pool::ins->getObjPool(id) : nullptr;
        if (!item) return false;
        engine::Object& copy = item->object();
        copy.setParent(blocker.get());
        copy.setLocalPosition(drawBlockerPosition());
        copy.setActive(true);
        if (reset) copy.sendMessage("_reset");
        // a blocker knocked over or thrown by a blast on its last piece comes back standing
        if (auto* roadBlocker = copy.getComponent<RoadBlockes>()) roadBlocker->_reset();
        blockers.emplace_back(item);
    }
    return true;
}

void PathUnit::pathReset(bool firstTime) {
    const bool F = FirstPiece;
    getRidOfBlockers();
    // every pass of the road has its buildings standing
    for (const auto& handler : buildingHandlers)
        if (handler) handler->ResetBuildings();

    for (const auto& z : zombie) {
        if (!z) continue;
        engine::Object& body = z->object();
        body.setActive(false);
        z->resetStuff();
        const int x = draw(kZombieX[0], kZombieX[1]);
        const int zz = draw(F ? kZombieZFirst : kZombieZ, kZombieZEnd);
        body.setLocalPosition({float(x), 0.f, float(zz)});
        body.setActive(true);
        z->startStuff();
    }

    placeFromPool("_blocker", draw(0, kMaxBlockers), false);
    placeFromPool("_barrel", draw(0, kMaxBarrels), true);
    const bool stormy = draw(0, kStormOdds) == 0;
    if (storm) storm->setActive(stormy);
    if (!placeFromPool("_fuel", draw(0, kMaxBarrels), true)) return;

    if (ruins) {
        for (engine::Object* r : ruins->children()) {
            if (draw(0, kRuinOdds) == 0) {
                const int x = draw(kRuinX[0], kRuinX[1]);
                const int z = draw(F ? kBlockerZFirst : 0, kBlockerZEnd);
                const int angle = draw(0, 360);
                r->setLocalPosition({float(x), kRuinHeight, float(z)});
                r->setLocalEulerAngles({0.f, float(angle), 0.f});
                r->setActive(true);
            } else {
                r->setActive(false);
            }
        }
    }
    if (OutterRuins) {
        for (engine::Object* r : OutterRuins->children()) {
            const int side = draw(0, 2);
            const int x =
                side != 0 ? draw(kOuterLeftX[0], kOuterLeftX[1]) : draw(kOuterRightX[0], kOuterRightX[1]);
            const int z = draw(0, kPieceZEnd);
            const int angle = draw(0, 180);
            const bool shown = draw(0, kOuterOdds) == 0;
            r->setLocalPosition({float(x), 0.f, float(z)});
            r->setLocalEulerAngles({0.f, float(angle), 0.f});
            r->setActive(shown);
        }
    }
    if (RoadSideRuins) {
        for (engine::Object* r : RoadSideRuins->children()) {
            const int z = draw(0, kPieceZEnd);
            r->setLocalPosition({r->localPosition().x, 0.f, float(z)});
            r->setActive(true);
            r->setLocalEulerAngles(engine::Vec3(0.f));
        }
    }
    if (RoadSideRailing) {
        for (engine::Object* rail : RoadSideRailing->children()) {
            // hidden, then shown one time in four: only the outcome is set, so a kept segment is not
            // taken out of the world and put back
            rail->setActive(draw(0, kRailOdds) == 1);
        }
    }
    if (F && wall) {
        if (firstTime) {
            wall->object().setActive(false);
        } else {
            wall->object().setActive(true);
            wall->ClearWallRuins();
            wall->SetupThings();
        }
    }
}

}  // namespace game
