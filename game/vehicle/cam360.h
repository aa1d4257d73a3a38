#pragma once
// The wall-breaking effect: time slows to a twentieth, the screen flashes white, the effect camera
// makes one full turn about this pivot in ten seconds of real time, and a second flash brings the
// player's camera back.

#include <functional>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace engine {
class Image;
}

namespace game {

class CarController;

class Cam360 : public engine::ComponentOf<Cam360> {
public:
    // Scene references: the effect camera (normally inactive, below this pivot) and the car.
    engine::ObjectRef Cam;
    engine::Ref<CarController> car;
    /// the screen flow's full-screen image the flashes play on, looked up at each flash; bound by the scene
    std::function<engine::Image*()> screenFade;
    /// Cam's designed local pose, taken when the component is created
    engine::Vec3 startPosCam{0.f}, startRotCam{0.f};
    /// the player's camera pose handed to the last StartEffect
    engine::Vec3 currentPos{0.f}, currentRot{0.f};

    void onCreate() override;

    /// Starts the effect from the player's camera pose (local position and Euler angles). Ignored while
    /// an effect runs: a second one would restore the time scale under the first.
    void StartEffect(engine::Vec3 currentP, engine::Vec3 currentR);
    bool effectRunning() const { return isRoutineRunning("BackToNormalIE"); }

    engine::Routine BackToNormalIE();

private:
    void flash(engine::Color color, const char* curve);
    /// The car drives on only while its run goes on (not crashed, not stopped by the game over).
    void letCarDrive();
};

}  // namespace game
