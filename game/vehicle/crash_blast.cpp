#include "game/vehicle/crash_blast.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/object/object.h"
#include "game/vehicle/car_controller.h"

namespace game {

void CrashBlast::update() {
    const CarController* c = car.get();
    const bool dead = c && c->dead;
    if (dead && !wasDead_) explode();
    wasDead_ = dead;
}

void CrashBlast::explode() {
    const CarController* c = car.get();
    if (!c) return;
    const engine::Object& body = c->object();
    const engine::Vec3 at = body.position() + body.rotation() * impactOffset;
    if (auto* effect = blast.get()) {
        engine::Object& o = effect->object();
        // off and on again: the smoke and sparks below it start on enable
        o.setActive(false);
        o.setPosition(at);
        o.setActive(true);
        effect->play();
    }
    // the lens starts from the view the player had, then swings onto the wreck
    if (engine::Object* l = lens.get()) l->setLocalRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
    stopRoutine("shakeIe");
    startRoutine("shakeIe", shakeIe());
}

float CrashBlast::next01() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

engine::Routine CrashBlast::shakeIe() {
    // its own draws: the look of a crash never changes the game's random sequence
    // the shake fades by a step a frame: a running quantity, not a count
    float intensity = shakeIntensity;
    while (intensity > 0.f) {
        // one draw a statement, in the order they were always drawn in
        const float z = next01() * 2.f - 1.f;
        const float y = next01() * 2.f - 1.f;
        const float x = next01() * 2.f - 1.f;
        shake_ = engine::Vec3(x, y, z) * intensity;
        co_await engine::nextFrame();
        intensity -= shakeDecay;
    }
    shake_ = engine::Vec3(0.f);
}

void CrashBlast::lateUpdate() {
    engine::Object* l = lens.get();
    const CarController* c = car.get();
    if (!l || !c || !l->activeInHierarchy()) return;
    l->setLocalPosition(shake_);
    if (aimRate <= 0.f) return;
    const engine::Object& body = c->object();
    const engine::Vec3 target = body.position() + body.rotation() * aimOffset;
    const engine::Vec3 dir = target - l->position();
    if (glm::dot(dir, dir) < 1e-6f) return;
    const engine::Quat want = glm::quatLookAtLH(glm::normalize(dir), engine::kUp);
    // real time: the swing keeps its pace whatever the time scale
    const float f = 1.f - std::exp(-aimRate * time().unscaledDeltaTime());
    l->setRotation(engine::slerp(l->rotation(), want, f));
}

}  // namespace game
