/*
 * Counts a miss when something tagged Player enters the trigger, with missed blocking repeat
 * reports.
 */
#include "game/zombies/missed_checker.h"

#include "engine/object/object.h"
#include "engine/physics/collider.h"
#include "game/score/points_counter.h"

namespace game {
namespace {

constexpr float kMissedClear = 5.f;  /// seconds of scaled time

}  // namespace

void MissedChecker::onTriggerEnter(engine::Collider& other) {
    if (!other.object().compareTag("Player") || missed) return;
    // Set before the counter is looked up, so an entry without a counter is used up too.
    missed = true;
    if (PointsCounter::ins) PointsCounter::ins->incrimentMissed();
}

engine::Routine MissedChecker::_missed() {
    co_await engine::wait(kMissedClear);
    missed = false;
}

}  // namespace game
