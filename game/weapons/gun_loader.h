#pragma once
// Loads the next projectile into the gun (a pooled bullet, grenade or rocket parked inactive at the
// muzzle) and runs the flame gauge: a mask over the flame control whose fill is the spent part, drained
// while the flame burns and refilled while it does not; a spent gauge puts the flame out.

#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"

namespace game {

class Shootter;

class GunLoader : public engine::ComponentOf<GunLoader> {
public:
    engine::Ref<Shootter> shoot;
    /// the flame gauge: fill 0 is fully charged, 1 spent
    engine::Ref<engine::Image> fireMask;

    void onStart() override;

    void LoadBullet();
    void LoadGrenade();
    void LoadBajuka();

    /// Shows the gauge spent and starts refilling it.
    void IntialFireSetup();
    /// A full gauge, the start of every run.
    void FullFireSetup();
    /// Refill.
    void _StartFirePower();
    /// Drain.
    void StopPowerFireUp();
    /// Neither, and the gauge shown spent.
    void stopAllFireThings();

    float fill() const;
    bool draining() const { return isRoutineRunning("PowerDownFire"); }
    bool refilling() const { return isRoutineRunning("PowerUpFire"); }

    engine::Routine PowerUpFire();
    engine::Routine PowerDownFire();

private:
    void setFill(float f);
    /// The pooled copy `id` parked at the muzzle in `field`, unless one is parked there already.
    void load(const char* id, engine::ObjectRef& field);
};

}  // namespace game
