#pragma once
// The run's fuel countdown: whole seconds down from startTime on the "Fuel Timer: " label, the last five
// numbers flashed large, game over at zero. Fuel adds seconds, which run up one every 60th of a second.

#include <functional>

#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"

namespace game {

class Timer : public engine::ComponentOf<Timer> {
public:
    // Tuning, from the scene.
    /// seconds of fuel at the start of a run; 0 marks a timer without countdown (training)
    int startTime = 60;

    // State.
    /// seconds left
    int inGmaeTimer = 0;
    /// seconds counted down since the run started (its play time)
    int playedTimeShow = 0;

    // Scene references.
    engine::Ref<engine::TextLabel> timer;
    engine::Ref<engine::TextLabel> finalMessage;
    /// the end of the run when the countdown reaches 0 (`Manager.gameOver(true)`), bound by the scene
    std::function<void()> fuelRanOut;

    void onStart() override;

    /// Resets and starts a run's countdown.
    void StartTheTimer();
    /// Adds fuel: pauses the countdown, runs the seconds up one every 60th of a second of real time, then
    /// resumes.
    void timerCollected(int value);
    /// Ends the countdown and any run-up of added fuel: the run is over. A number flashed large stays
    /// half a second more and fades.
    void StopTheTimer();
    /// Shows a full tank on the label and clears the large number, as the game screen comes up before
    /// the countdown starts.
    void showStartFuel();

private:
    engine::Routine _start();
    engine::Routine AddTime(int value);
    engine::Routine _hideFlash();
    /// Only one countdown runs at a time.
    void startCountdown();
    void showFuel();
};

}  // namespace game
