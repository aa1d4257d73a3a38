#pragma once
// The player's camera rig: a first-person and a third-person camera, one of them active; the rig spins
// slowly while R is held (or in spin mode) and eases back to straight ahead otherwise; explosions shake
// both cameras for a quarter of a second of real time, and a rig hidden in mid-shake puts them back at rest.

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace game {

class RotateCamera : public engine::ComponentOf<RotateCamera> {
public:
    // Scene references: the two cameras, children of the rig.
    engine::ObjectRef fpCam, tpCam;
    /// the camera activated last by ToggleCamPos
    engine::ObjectRef currentActive;
    /// spin mode; set in the scene only
    bool rotate = false;
    /// degrees per second of spin; also the return rate
    float speed = 10;
    /// rest local positions of the two cameras, taken on the first frame
    engine::Vec3 fpsPos{0.f}, tpsPos{0.f};

    void onStart() override;
    void update() override;
    /// Puts both cameras back on their rest positions: a shake cut off here leaves no offset.
    void onDisable() override;

    /// Swaps first and third person.
    void ToggleCamPos();
    /// Shakes both cameras, restarting a shake that runs.
    void CamShake();

    engine::Routine CamShakeIe();

private:
    void restPositions();

    /// the rest positions have been taken
    bool restTaken_ = false;
};

}  // namespace game
