#pragma once
// Begins a run and ends it. sceneChanging keeps the start and end sequences from overlapping: a request
// that arrives while one runs is dropped.

#include <functional>

#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"

namespace game {

class CarController;
class Scenes;
class CorvanAddOns;
class PointsCounter;
class Timer;

class Manager : public engine::ComponentOf<Manager> {
public:
    static inline Manager* ins = nullptr;

    engine::Ref<CarController> car;
    engine::ObjectRef controllerCanvas;
    engine::Ref<Scenes> scene;
    engine::Ref<CorvanAddOns> ads;
    engine::Ref<PointsCounter> pointsStart;
    /// the fuel countdown: stopped when the run ends, its play time cleared when a run is set up
    engine::Ref<Timer> countdown;
    engine::Ref<engine::TextLabel> txtAd;
    /// seconds; pacing unit of the end sequence
    float gameoverdelay = 5;
    bool sceneChanging = false;

    // The calls the run makes on the car, the road and the gun, bound by the scene's builders. Keeping them
    // as hooks lets the run flow be tested on its own (a hook left empty is skipped).
    /// the road's PathMaper.IntialSetup()
    std::function<void()> pathIntialSetup;
    /// the gun's Shootter._startThings()
    std::function<void()> shoterStartThings;
    /// car.intialSetup()
    std::function<void()> carIntialSetup;
    /// car.internalHandler = 0 (all forward motion stops at once)
    std::function<void()> carStopDriving;
    /// car.GameOver()
    std::function<void()> carGameOver;

    void onCreate() override { ins = this; }
    void onStart() override;
    void onDestroy() override;

    /// Begins a run: switches to the game screen and resets road, gun and car 2.4 s later.
    void StartGame();
    /// Ends the run; timer is true when the countdown ran out, false after a crash (figures come later).
    void gameOver(bool timer);

private:
    engine::Routine _GameAction();
    engine::Routine _GameOverAction(bool timer);
};

}  // namespace game
