#pragma once
// The gun's effects: ejected shells, the muzzle flash, bullet holes, the flame visuals, and the first-hit
// shot, in which time slows to a twentieth while a camera trails the bullet to its zombie, then flies back
// to the player's view.

#include <cstddef>
#include <vector>

#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/particle_effect.h"

namespace game {

class Shootter;
class poolItem;

class EffectGun : public engine::ComponentOf<EffectGun> {
public:
    EffectGun() {
        ridingHoles_.reserve(kRidingRoom);
        fades_.reserve(kRidingRoom);
    }

    engine::Ref<Shootter> shoot;
    /// the flame's visual object
    engine::ObjectRef flameObj;
    std::vector<engine::Ref<engine::ParticleEffect>> muzzle;
    std::vector<engine::Ref<engine::ParticleEffect>> FireFlame;

    void onStart() override;
    void update() override;

    /// Starts the first-hit shot.
    void bulletEffect();
    /// Clears the shooter's first-hit flag 50 to 79 s of real time later, in place of a reset pending.
    void firstHitReset();
    /// Drops a pending reset of the first-hit flag.
    void cancelFirstHitReset();
    void callShell(engine::Object& shellPos, float bulletTravelTime);
    void fireMuzzle();
    /// A hole at the hit point facing (rot, 0, 0); it rides on changeParent when one is given.
    void HoleEffect(const engine::RaycastHit& objectHit, float rot, engine::Object* changeParent);
    void OnFireWeapon();
    void OffFireWeapon();
    void stopAllFireThings();

    engine::Routine _BackToNormal();
    engine::Routine firstHitResetIe();
    engine::Routine disableObject();

private:
    struct HoleFade {
        engine::Ref<poolItem> hole;
        /// the fade tween of the hole's last placing (a routine of the tweens' component)
        engine::RoutineId fade;
    };
    /// Drops the pending fade of the hole's last placing, if any.
    void dropFade(const poolItem& hole);

    /// Holes riding on something else: their give-back dies with them when what they ride on is hidden.
    std::vector<engine::Ref<poolItem>> ridingHoles_;
    /// one entry for every hole ever placed
    std::vector<HoleFade> fades_;
    /// holes riding at once, and holes placed, before the lists grow: more than the pool's 36 holes
    static constexpr std::size_t kRidingRoom = 64;
};

}  // namespace game
