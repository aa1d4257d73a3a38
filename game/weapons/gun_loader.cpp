#include "game/weapons/gun_loader.h"

#include "engine/core/assert.h"
#include "engine/core/time.h"
#include "engine/object/object.h"
#include "game/pool/pool.h"
#include "game/weapons/shootter.h"

namespace game {
namespace {

/// share of the gauge refilled per second of game time: a spent gauge is full again after 33.3 s
constexpr float kRefillRate = 0.03f;
/// share of the gauge burnt per second of game time: a full gauge lasts 16.7 s
constexpr float kDrainRate = 0.06f;

float clampFill(float f) {
    return f < 0.f ? 0.f : (f > 1.f ? 1.f : f);
}

}  // namespace

void GunLoader::onStart() {
    ENGINE_ASSERT(shoot, "the gun loader needs its shooter (shoot)");
}

void GunLoader::LoadBullet() {
    load("_b", shoot->loadedBullet);
}

void GunLoader::LoadGrenade() {
    load("_g", shoot->loadedGrande);
}

void GunLoader::LoadBajuka() {
    load("_bjk", shoot->loadedBajuka);
}

void GunLoader::load(const char* id, engine::ObjectRef& field) {
    engine::Object& muzzle = shoot->object();
    // a copy still parked here from an earlier load stays: taking another would strand it
    if (engine::Object* parked = field.get(); parked && parked->parent() == &muzzle && !parked->activeSelf())
        return;
    Pool* pool = shoot->pool ? shoot->pool.get() : Pool::ins;
    engine::Object* copy = pool ? pool->getObj(id) : nullptr;
    field = copy;
    if (!copy) return;
    copy->setParent(&muzzle, false);
    copy->setLocalPosition(engine::Vec3(0.f));
    copy->setLocalEulerAngles(engine::Vec3(0.f));
}

float GunLoader::fill() const {
    return fireMask ? fireMask->fillAmount : 0.f;
}

void GunLoader::setFill(float f) {
    if (fireMask) fireMask->fillAmount = clampFill(f);
}

void GunLoader::IntialFireSetup() {
    setFill(1.f);
    _StartFirePower();
}

void GunLoader::FullFireSetup() {
    // a flame still burning drains on from full
    stopRoutine("PowerUpFire");
    setFill(0.f);
}

void GunLoader::_StartFirePower() {
    stopRoutine("PowerDownFire");
    // One refill at a time: a spent gauge starts one itself as it lifts the flame, and the release of the
    // control that follows must not start a second beside it.
    if (refilling()) return;
    startRoutine("PowerUpFire", PowerUpFire());
}

void GunLoader::StopPowerFireUp() {
    stopRoutine("PowerUpFire");
    startRoutine("PowerDownFire", PowerDownFire());
}

void GunLoader::stopAllFireThings() {
    stopRoutine("PowerUpFire");
    stopRoutine("PowerDownFire");
    setFill(1.f);
}

engine::Routine GunLoader::PowerUpFire() {
    while (fireMask && fill() > 0.f) {
        co_await engine::nextFrame();
        setFill(fill() - time().deltaTime() * kRefillRate);
    }
    setFill(0.f);
}

engine::Routine GunLoader::PowerDownFire() {
    while (fireMask && fill() < 1.f) {
        co_await engine::nextFrame();
        setFill(fill() + time().deltaTime() * kDrainRate);
    }
    shoot->fireButtonUp();
    setFill(1.f);
}

}  // namespace game
