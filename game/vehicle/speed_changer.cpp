#include "game/vehicle/speed_changer.h"

#include <string>

#include "engine/input/input.h"
#include "engine/object/object.h"
#include "game/flow/ui_stuff.h"

namespace game {
namespace {

// Gear factor at the start of each run and the steps of a shift: up and down are not the same step, so
// the factor depends on the path taken, not on the gear alone.
constexpr float kStartFactor = 1.66f;
constexpr int kStartGear = 3;
constexpr int kTopGear = 5;
constexpr float kGearUpStep = 0.15f;
constexpr float kGearDownStep = 0.1f;
/// seconds the exhaust fire burns after the last gear up
constexpr float kFireTime = 1.f;
/// seconds a gear-down flash stays lit before it fades
constexpr float kLongFlareHold = 1.f;
// The fade: 20 steps of 0.05 brightness, each held at least 0.01 s (and at least a frame).
constexpr int kFadeSteps = 20;
constexpr float kFadeStep = 0.05f;
constexpr float kFadeWait = 0.01f;

}  // namespace

void SpeedChanger::onCreate() {
    startRoutine("disableFlare", disableFlare());
    ins = this;
}

void SpeedChanger::update() {
    const auto& in = engine::input();
    if (in.getKeyDown(engine::Key::W) || in.getKeyDown(engine::Key::Up))
        increasseSpeed();
    else if (in.getKeyDown(engine::Key::S) || in.getKeyDown(engine::Key::Down))
        decreaseSpeed();
}

void SpeedChanger::resetThings() {
    speedChanger = kStartFactor;
    speedChangerUi = kStartGear;
    if (currentGear) currentGear->setText(std::to_string(speedChangerUi));
    for (auto& wheel : tyre) {
        if (!wheel) continue;
        wheel->move = true;
        wheel->speedChanger = speedChanger;
    }
    flares = false;
}

void SpeedChanger::increasseSpeed() {
    if (speedChangerUi > kTopGear - 1) return;
    ++speedChangerUi;
    if (currentGear) currentGear->setText(std::to_string(speedChangerUi));
    speedChanger += kGearUpStep;
    showMessage(" Speed change by +33% ", engine::Color(0, 1, 0, 1));
    copyFactorToWheels();
    for (auto& fire : fireBlast) {
        if (!fire) continue;
        fire->object().setActive(true);
        fire->play();
    }
    stopRoutine("disableObjects");
    startRoutine("disableObjects", disableObjects());
}

void SpeedChanger::decreaseSpeed() {
    if (speedChangerUi < 2) return;
    showMessage(" Speed change by -33% ", engine::Color(1, 0, 0, 1));
    enableFlares(true);
    setFlareBrightness(1.f);
    startRoutine("disableFlareLonger", disableFlareLonger());
    --speedChangerUi;
    if (currentGear) currentGear->setText(std::to_string(speedChangerUi));
    speedChanger -= kGearDownStep;
    copyFactorToWheels();
}

void SpeedChanger::stopThings() {
    for (auto& wheel : tyre)
        if (wheel) wheel->move = false;
}

engine::Routine SpeedChanger::disableFlare() {
    if (flares) co_return;  // a fade already runs
    flares = true;
    for (int i = 0; i < kFadeSteps; ++i) {
        setFlareBrightness(1.f - kFadeStep * static_cast<float>(i));
        co_await engine::wait(kFadeWait);
    }
    enableFlares(false);
    flares = false;
}

engine::Routine SpeedChanger::disableFlareLonger() {
    if (flares) co_return;
    co_await engine::wait(kLongFlareHold);
    // The fade itself, without the test: a fade begun during the hold runs beside this one.
    flares = true;
    for (int i = 0; i < kFadeSteps; ++i) {
        setFlareBrightness(1.f - kFadeStep * static_cast<float>(i));
        co_await engine::wait(kFadeWait);
    }
    enableFlares(false);
    flares = false;
}

engine::Routine SpeedChanger::disableObjects() {
    co_await engine::wait(kFireTime);
    for (auto& fire : fireBlast)
        if (fire) fire->object().setActive(false);
}

void SpeedChanger::showMessage(const char* text, engine::Color color) {
    if (ui) ui->ShowMessage(text, color);
}

void SpeedChanger::copyFactorToWheels() {
    for (auto& wheel : tyre)
        if (wheel) wheel->speedChanger = speedChanger;
}

void SpeedChanger::setFlareBrightness(float brightness) {
    if (l1) l1->brightness = brightness;
    if (l2) l2->brightness = brightness;
}

void SpeedChanger::enableFlares(bool on) {
    if (l1) l1->setEnabled(on);
    if (l2) l2->setEnabled(on);
}

}  // namespace game
