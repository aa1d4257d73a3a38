/*
 * Walks the building list gathered at start, setting off in turn each building's own endless
 * shake, which runs until a reset stops it.
 */
#include "game/world/building_handler.h"

#include "engine/object/object.h"
#include "engine/physics/collider.h"
#include "game/world/building_shake_down.h"

namespace game {
namespace {

constexpr float kStagger = 0.25f;  /// seconds between two buildings, scaled time

}  // namespace

void BuildingHandler::onStart() {
    std::vector<BuildingShakeDown*> found;
    object().getComponentsInChildren(found);
    buildings.clear();
    for (auto* b : found) buildings.emplace_back(b);
}

void BuildingHandler::onTriggerEnter(engine::Collider& other) {
    if (other.object().compareTag("Player")) startRoutine("startShakeDown", startShakeDown());
}

engine::Routine BuildingHandler::startShakeDown() {
    for (std::size_t i = 0; i < buildings.size(); ++i) {
        // An empty reference is skipped but still uses up its wait, so entry 3 starts about 0.75 s
        // after entry 0 either way.
        if (BuildingShakeDown* b = buildings[i].get()) b->startShakeDown();
        co_await engine::wait(kStagger);
    }
}

void BuildingHandler::ResetBuildings() {
    for (const auto& b : buildings) {
        // A sequence left running would go on to shake buildings already put back.
        stopRoutine("startShakeDown");
        if (b) b->resetSelf();
    }
}

}  // namespace game
