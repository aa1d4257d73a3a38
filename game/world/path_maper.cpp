#include "game/world/path_maper.h"

#include <algorithm>

#include "engine/object/object.h"
#include "game/world/path_unit.h"

namespace game {

void PathMaper::IntialSetup() {
    sequneceManager.clear();
    units.clear();
    for (engine::Object* child : object().children())
        if (auto* unit = child->getComponent<PathUnit>()) units.emplace_back(unit);
    if (units.empty()) return;

    units.front()->FirstPiece = true;
    units.front()->object().setPosition(engine::Vec3(0.f));
    units.front()->pathReset(true);
    for (std::size_t i = 1; i < units.size(); ++i) {
        units[i]->object().setPosition(units[i - 1]->postionEnd());
        units[i]->pathReset(false);
    }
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
