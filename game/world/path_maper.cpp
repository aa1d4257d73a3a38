#include "game/world/path_maper.h"

#include <algorithm>

#include "engine/object/object.h"
#include "engine/physics/colliders.h"
#include "game/world/path_unit.h"

namespace game {

void PathMaper::IntialSetup() {
    // the car is put back on its start in the same frame: that jump enters no piece
    tracking_ = false;
    sequneceManager.clear();
    units.clear();
    for (engine::Object* child : object().children())
        if (auto* unit = child->getComponent<PathUnit>()) units.emplace_back(unit);
    // it holds at most two pieces: the one entered last and, for a moment, the one entered now
    sequneceManager.reserve(2);
    if (units.empty()) return;

    units.front()->FirstPiece = true;
    units.front()->object().setPosition(engine::Vec3(0.f));
    units.front()->pathReset(true);
    for (std::size_t i = 1; i < units.size(); ++i) {
        units[i]->object().setPosition(units[i - 1]->postionEnd());
        units[i]->pathReset(false);
    }
}

bool PathMaper::carFront(float& z) const {
    const engine::Object* car = player.get();
    if (!car) return false;
    z = car->position().z;
    if (const auto* box = car->getComponent<engine::BoxCollider>())
        z = car->transformPoint(box->center() + engine::Vec3(0.f, 0.f, box->size().z * 0.5f)).z;
    return true;
}

void PathMaper::lateUpdate() {
    float front = 0;
    if (!carFront(front)) return;
    if (tracking_ && front > lastFront_) {
        // Every gate the front passed since the last frame, nearest first. A piece entered moves the one
        // held before it to the far end, beyond this frame's move, so the loop ends.
        for (std::size_t guard = 0; guard < units.size(); ++guard) {
            PathUnit* crossed = nullptr;
            float nearest = 0;
            for (const auto& ref : units) {
                PathUnit* unit = ref.get();
                float gate = 0;
                if (!unit || !unit->gateStart(gate) || gate <= lastFront_ || gate > front) continue;
                if (!sequneceManager.empty() && sequneceManager.back().get() == unit) continue;
                if (!crossed || gate < nearest) {
                    crossed = unit;
                    nearest = gate;
                }
            }
            if (!crossed) break;
            playerCrossed(*crossed);
        }
    }
    lastFront_ = front;
    tracking_ = true;
}

float PathMaper::roadAhead() const {
    const engine::Object* car = player.get();
    if (!car || units.empty() || !units.back()) return 0.f;
    return units.back()->postionEnd().z - car->position().z;
}

void PathMaper::playerCrossed(PathUnit& unitToMove) {
    // a second entry into the held piece would send the piece under the car to the far end
    if (!sequneceManager.empty() && sequneceManager.back().get() == &unitToMove) return;

    sequneceManager.emplace_back(&unitToMove);
    if (sequneceManager.size() != 2) return;

    PathUnit* p = sequneceManager.front().get();
    sequneceManager.erase(sequneceManager.begin());
    if (!p || units.empty()) return;

    p->object().setPosition(units.back()->postionEnd());
    units.erase(std::remove_if(units.begin(), units.end(), [p](const auto& u) { return u.get() == p; }),
                units.end());
    units.emplace_back(p);
    p->pathReset(false);
}

}  // namespace game
