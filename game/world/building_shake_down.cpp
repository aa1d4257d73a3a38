#include "game/world/building_shake_down.h"

#include "engine/core/random.h"
#include "engine/object/object.h"

namespace game {
namespace {

constexpr float kTremble = 0.25f;       /// units either way in the ground plane, each frame
constexpr float kSinkPerFrame = 0.05f;  /// units a frame, without limit

}  // namespace

void BuildingShakeDown::onCreate() {
    intialLocation = object().localPosition();
}

void BuildingShakeDown::startShakeDown() {
    startRoutine("_startShakeDown", _startShakeDown());
}

void BuildingShakeDown::resetSelf() {
    stopRoutine("_startShakeDown");
    object().setLocalPosition(intialLocation);
}

engine::Routine BuildingShakeDown::_startShakeDown() {
    for (;;) {
        const engine::Vec3 p = object().localPosition();
        const float r1 = engine::random().range(-kTremble, kTremble);
        const float r2 = engine::random().range(-kTremble, kTremble);
        object().setLocalPosition({p.x + r1, p.y - kSinkPerFrame, p.z + r2});
        co_await engine::nextFrame();
        object().setLocalPosition({intialLocation.x, object().localPosition().y, intialLocation.z});
    }
}

}  // namespace game
