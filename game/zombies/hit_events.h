#pragma once
// Process-wide listeners for every hit a player sees (a bullet, the flame, a rocket, a grenade, a blast or
// the car striking something), for the car's run ending by contact and for a barrel going off. The trace
// writer subscribes; nothing in the game reads them (the program turns some into haptic pulses).

#include <functional>
#include <string_view>

#include "engine/object/object.h"
#include "game/zombies/shot_recevied.h"
#include "game/zombies/zombies_behaviour.h"

namespace game {

struct Hit {
    enum class By { Bullet, Flame, Rocket, Grenade, Blast, Car };
    enum class Zone { None, Head, Torso, Leg };
    enum class Alive { NotAZombie, Alive, Dead };

    By by = By::Bullet;
    /// the struck object's tag
    std::string_view what;
    Zone zone = Zone::None;
    /// whether a struck zombie was alive before the hit
    Alive alive = Alive::NotAZombie;
};

struct HitEvents {
    static inline std::function<void(const Hit&)> hit;
    /// The car's run ended on meeting an object with this tag.
    static inline std::function<void(std::string_view into)> crash;
    /// A barrel (explosive or fuel) went off.
    static inline std::function<void()> barrelBlast;
};

inline std::string_view hitByName(Hit::By by) {
    constexpr std::string_view names[] = {"bullet", "flame", "rocket", "grenade", "blast", "car"};
    return names[static_cast<int>(by)];
}

inline std::string_view hitZoneName(Hit::Zone zone) {
    constexpr std::string_view names[] = {"none", "head", "torso", "leg"};
    return names[static_cast<int>(zone)];
}

inline Hit::Zone hitZone(ShotRecevied::PartRepresents part) {
    switch (part) {
        case ShotRecevied::PartRepresents::Head:
            return Hit::Zone::Head;
        case ShotRecevied::PartRepresents::Torres:
            return Hit::Zone::Torso;
        default:
            return Hit::Zone::Leg;
    }
}

/// Reports a hit by `by` on `struck`; `zombie` is the struck zombie, if it is one, as it was just before.
inline void reportHit(Hit::By by, const engine::Object& struck, const ZombiesBehaviour* zombie = nullptr,
                      Hit::Zone zone = Hit::Zone::None) {
    if (!HitEvents::hit) return;
    Hit h{by, struck.tag(), zone, Hit::Alive::NotAZombie};
    if (zombie) h.alive = zombie->currentHealth() > 0 ? Hit::Alive::Alive : Hit::Alive::Dead;
    HitEvents::hit(h);
}

inline void reportCrash(const engine::Object& into) {
    if (HitEvents::crash) HitEvents::crash(into.tag());
}

inline void reportBarrelBlast() {
    if (HitEvents::barrelBlast) HitEvents::barrelBlast();
}

}  // namespace game
