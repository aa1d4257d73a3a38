#include "game/score/timer.h"

#include <string>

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

void Timer::StartTheTimer() {
    inGmaeTimer = startTime;
    showFuel();
    stopAllRoutines();
    if (auto* big = finalMessage.get()) big->color.a = 0.f;
    playedTimeShow = 0;
    startCountdown();
}

void Timer::StopTheTimer() {
    stopAllRoutines();
}

void Timer::showStartFuel() {
    if (auto* label = timer.get()) label->setText("Fuel Timer: " + std::to_string(startTime));
    if (auto* big = finalMessage.get()) big->color.a = 0.f;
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
    if (auto* label = timer.get()) label->setText("Fuel Timer: " + std::to_string(inGmaeTimer));
}

engine::Routine Timer::_start() {
    if (inGmaeTimer == 0) {
        if (auto* label = timer.get()) label->setText("Timer: Training");
        co_await engine::wait(1.f);
        co_return;
    }
    time().setTimeScale(1.f);
    for (;;) {
        if (inGmaeTimer <= 0) {
            if (fuelRanOut) fuelRanOut();
            co_return;
        }
        co_await engine::wait(1.f);
        --inGmaeTimer;
        ++playedTimeShow;
        if (inGmaeTimer > kFlashFrom) {
            if (auto* big = finalMessage.get()) big->setText("");
            showFuel();
            continue;
        }
        auto* tweens = TransformAnimations::ins;
        if (auto* big = finalMessage.get(); big && tweens)
            tweens->changeColor(*big, withAlpha(big->color, 0.f), kFlashOut, "ei", 0.f);
        co_await engine::wait(kFlashOut);
        if (auto* big = finalMessage.get()) {
            big->setText(std::to_string(inGmaeTimer));
            if (tweens) tweens->changeColor(*big, withAlpha(big->color, kFlashAlpha), kFlashIn, "eo", 0.f);
        }
        showFuel();
    }
}

engine::Routine Timer::AddTime(int value) {
    while (value > 0) {
        co_await engine::nextFrame();
        ++inGmaeTimer;
        --value;
        showFuel();
    }
    startCountdown();
}

}  // namespace game
