#include "game/vehicle/speed_changer.h"

#include <string>

#include "engine/input/input.h"
#include "engine/object/object.h"
#include "game/hud/ui_stuff.h"

namespace game {
namespace {

// Gear factor at the start of each run, and its step per gear: each gear has one factor, the one a
// straight run of gear ups from gear 1 gives (1.36, 1.51, 1.66, 1.81, 1.96), however it was reached.
constexpr float kStartFactor = 1.66f;
constexpr int kStartGear = 3;
constexpr int kTopGear = 5;
constexpr float kGearStep = 0.15f;

float factorOf(int gear) {
    return kStartFactor + kGearStep * static_cast<float>(gear - kStartGear);
}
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

void SpeedChanger::onDestroy() {
    if (ins == this) ins = nullptr;
}

void SpeedChanger::update() {
    if (!keysShift()) return;
    const auto& in = engine::input();
    if (in.getKeyDown(engine::Key::W) || in.getKeyDown(engine::Key::Up))
        increasseSpeed();
    else if (in.getKeyDown(engine::Key::S) || in.getKeyDown(engine::Key::Down))
        decreaseSpeed();
}

bool SpeedChanger::keysShift() const {
    if (gearControls.empty()) return true;
    for (const auto& control : gearControls)
        if (const engine::Button* b = control.get(); b && b->isActiveAndEnabled() && b->interactable)
            return true;
    return false;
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
    speedChanger = factorOf(speedChangerUi);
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
    speedChanger = factorOf(speedChangerUi);
    copyFactorToWheels();
}

void SpeedChanger::stopThings() {
    for (auto& wheel : tyre)
        if (wheel) wheel->move = false;
}

engine::Routine SpeedChanger::disableFlare() {
    return fadeFlares(0.f);
}

engine::Routine SpeedChanger::disableFlareLonger() {
    return fadeFlares(kLongFlareHold);
}

engine::Routine SpeedChanger::fadeFlares(float hold) {
    if (flares) co_return;  // a fade already runs
    // After a hold the fade runs without the test again: one begun during the hold runs beside this one.
    if (hold > 0.f) co_await engine::wait(hold);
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
