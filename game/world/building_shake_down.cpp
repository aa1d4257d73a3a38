#include "game/world/building_shake_down.h"

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/object/object.h"

namespace game {
namespace {

constexpr float kTremble = 0.25f;  /// units either way in the ground plane, each frame
/// units a second of real time, without limit: 0.05 a frame at 60 frames a second, as it was tuned, at
/// every frame rate
constexpr float kSinkRate = 3.f;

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
        const float sink = kSinkRate * time().unscaledDeltaTime();
        object().setLocalPosition({p.x + r1, p.y - sink, p.z + r2});
        co_await engine::nextFrame();
        object().setLocalPosition({intialLocation.x, object().localPosition().y, intialLocation.z});
    }
}

}  // namespace game
