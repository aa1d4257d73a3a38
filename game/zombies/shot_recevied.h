#pragma once
// A hit zone: one collider object on a zombie's body (head, torso or legs). The gun's zombie cast finds
// it and hands it the shot; it counts a head shot at once and passes the hit on to its zombie when the
// visible bullet gets there.

#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace game {

class ZombiesBehaviour;

class ShotRecevied : public engine::ComponentOf<ShotRecevied> {
public:
    enum class PartRepresents : int32_t { Head = 0, Torres = 1, Leg = 2 };

    /// the zone this collider stands for
    PartRepresents part = PartRepresents::Head;
    /// the zombie that takes the hit
    engine::Ref<ZombiesBehaviour> zombie;

    /// A shot struck this zone at `hitPos`; the bullet needs `delay` seconds of real time to get there.
    void bulletRecevied(engine::Vec3 hitPos, float delay);

private:
    /// Real time, so that slow motion does not lengthen the bullet's flight.
    engine::Routine _bulletRecevied(engine::Vec3 hitPos, float delay);
};

}  // namespace game
