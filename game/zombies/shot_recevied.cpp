#include "game/zombies/shot_recevied.h"

#include "game/score/points_counter.h"
#include "game/zombies/zombies_behaviour.h"

namespace game {

void ShotRecevied::bulletRecevied(engine::Vec3 hitPos, float delay) {
    // counted when fired: a head shot still counts if the zombie dies of something else in flight
    if (part == PartRepresents::Head && zombie && zombie->canWalk && PointsCounter::ins)
        PointsCounter::ins->IncrimentHeadShot();
    startRoutine(_bulletRecevied(hitPos, delay));
}

engine::Routine ShotRecevied::_bulletRecevied(engine::Vec3 hitPos, float delay) {
    co_await engine::waitReal(delay);
    if (auto* z = zombie.get()) z->ZombieHit(hitPos, part);
}

}  // namespace game
