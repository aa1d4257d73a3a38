#pragma once
// The car's gear, 1 to 5: the factor that multiplies the forward speed and the rocket's launch, the gear
// label, the wheels' spin, exhaust fire on a gear up and the two head-light flares, which flash on a
// gear down and on lane changes and fade out here.

#include <vector>

#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "engine/ui/widgets.h"
#include "game/vehicle/rotate_wheels.h"

namespace game {

class UiStuff;

class SpeedChanger : public engine::ComponentOf<SpeedChanger> {
public:
    static inline SpeedChanger* ins = nullptr;

    // Scene references.
    engine::Ref<engine::TextLabel> currentGear;
    std::vector<engine::Ref<RotateWheels>> tyre;
    std::vector<engine::Ref<engine::ParticleEffect>> fireBlast;
    engine::Ref<UiStuff> ui;
    /// the on-screen gear controls: the W / S and arrow keys change gear only while one of them takes
    /// touches (a run, the training), not over the start screen; with none listed the keys always do
    std::vector<engine::Ref<engine::Button>> gearControls;

    // State.
    float speedChanger = 1;
    int speedChangerUi = 1;

    // Scene references.
    engine::Ref<engine::LensFlare> l1, l2;

    /// true while a fade-out of the lens flares runs
    bool flares = false;

    void onCreate() override;
    void update() override;
    void onDestroy() override;

    /// Gear 3 with its factor, every wheel spinning: the start of each run.
    void resetThings();
    void increasseSpeed();
    void decreaseSpeed();
    float currentSpeed() const { return speedChanger; }
    void stopThings();

    /// The gear shown, 1..5.
    int gear() const { return speedChangerUi; }

    // Routines, started by name ("disableFlare" also by the car when it drives straight again).
    engine::Routine disableFlare();
    engine::Routine disableFlareLonger();
    engine::Routine disableObjects();

private:
    /// Whether the gear keys act now (see gearControls).
    bool keysShift() const;
    /// The flares' fade, after `hold` seconds; none while one runs when it begins.
    engine::Routine fadeFlares(float hold);
    void showMessage(const char* text, engine::Color color);
    void copyFactorToWheels();
    void setFlareBrightness(float brightness);
    void enableFlares(bool on);
};

}  // namespace game
