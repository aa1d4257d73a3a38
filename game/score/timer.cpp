#include "game/score/timer.h"

#include <algorithm>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/step_pace.h"
#include "engine/core/time.h"
#include "game/anim/transform_animations.h"

namespace game {
namespace {

/// seconds left from which each number is flashed on the large label
constexpr int kFlashFrom = 4;
/// seconds of the fade-out before a flashed number, and the wait before it shows
constexpr float kFlashOut = 0.1f;
/// seconds of the fade-in of a flashed number
constexpr float kFlashIn = 0.5f;
/// opacity a flashed number fades in to
constexpr float kFlashAlpha = 0.5f;

engine::Color withAlpha(engine::Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

void Timer::onStart() {
    ENGINE_ASSERT(timer, "the fuel countdown needs its label (timer)");
    ENGINE_ASSERT(finalMessage, "the fuel countdown needs its large number (finalMessage)");
    ENGINE_ASSERT(fuelRanOut, "the fuel countdown needs the end of the run (fuelRanOut)");
}

void Timer::StartTheTimer() {
    inGmaeTimer = startTime;
    showFuel();
    stopAllRoutines();
    finalMessage->color.a = 0.f;
    playedTimeShow = 0;
    startCountdown();
}

void Timer::StopTheTimer() {
    stopAllRoutines();
    // a number flashed in the last seconds goes with the run, not frozen over the wreck or the figures
    if (!finalMessage->text().empty()) startRoutine("_hideFlash", _hideFlash());
}

void Timer::showStartFuel() {
    timer->setText("Fuel Timer: " + std::to_string(startTime));
    finalMessage->color.a = 0.f;
}

void Timer::timerCollected(int value) {
    stopRoutine("_start");
    startRoutine("AddTime", AddTime(value));
}

void Timer::startCountdown() {
    stopRoutine("_start");
    startRoutine("_start", _start());
}

void Timer::showFuel() {
    timer->setText("Fuel Timer: " + std::to_string(inGmaeTimer));
}

engine::Routine Timer::_start() {
    if (inGmaeTimer == 0) {
        timer->setText("Timer: Training");
        co_await engine::wait(1.f);
        co_return;
    }
    time().setTimeScale(1.f);
    for (;;) {
        if (inGmaeTimer <= 0) {
            fuelRanOut();
            co_return;
        }
        co_await engine::wait(1.f);
        --inGmaeTimer;
        ++playedTimeShow;
        if (inGmaeTimer > kFlashFrom) {
            finalMessage->setText("");
            showFuel();
            continue;
        }
        auto* tweens = TransformAnimations::ins;
        if (tweens)
            tweens->changeColor(*finalMessage, withAlpha(finalMessage->color, 0.f), kFlashOut, "ei", 0.f);
        co_await engine::wait(kFlashOut);
        finalMessage->setText(std::to_string(inGmaeTimer));
        if (tweens)
            tweens->changeColor(*finalMessage, withAlpha(finalMessage->color, kFlashAlpha), kFlashIn, "eo",
                                0.f);
        showFuel();
    }
}

engine::Routine Timer::_hideFlash() {
    // the number's fade-in (a tween, not stopped with this timer's routines) ends first
    co_await engine::wait(kFlashIn);
    if (auto* tweens = TransformAnimations::ins)
        tweens->changeColor(*finalMessage, withAlpha(finalMessage->color, 0.f), kFlashOut, "ei", 0.f);
    co_await engine::wait(kFlashOut);
    finalMessage->color.a = 0.f;
    finalMessage->setText("");
}

engine::Routine Timer::AddTime(int value) {
    // a second of fuel a 60th of a second of real time, as slow motion does not slow it
    engine::StepPace pace(time().realTime());
    while (value > 0) {
        co_await engine::nextFrame();
        const int due = std::min(pace.take(time().realTime()), value);
        if (due <= 0) continue;
        inGmaeTimer += due;
        value -= due;
        showFuel();
    }
    startCountdown();
}

}  // namespace game
