#include "game/weapons/bullet.h"

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/object/object.h"
#include "engine/physics/collision.h"
#include "game/pool/pool_item.h"

namespace game {
namespace {

/// seconds of game time from a road contact to the end of the flight
constexpr float kRoadContactLife = 0.33f;
/// seconds: a straight flight covers forward x this x the speed factor per second, as it was tuned at
/// 60 frames a second, at every frame rate
constexpr float kTunedFrame = 1.f / 60.f;

}  // namespace

void Bullet::onCreate() {
    ENGINE_ASSERT(rgbd && trail && mesh, "a bullet needs its body, trail and mesh");
}

void Bullet::ShootSelf(float bulletSpeed, float traveltime) {
    rgbd->setKinematic(false);
    trail->clear();
    speed = bulletSpeed;
    startRoutine("resetSelf", resetSelf(traveltime));
}

engine::Routine Bullet::resetSelf(float traveltime) {
    float t = 0.f;
    while (t < traveltime) {
        rgbd->setVelocity(object().forward() * kTunedFrame * speed);
        t += time().deltaTime();
        co_await engine::nextFrame();
    }
    ResetThings();
}

void Bullet::ShootSelf(engine::Vec3 targetPos, float travelTime) {
    startRoutine(_ShootSelf(targetPos, travelTime));
}

engine::Routine Bullet::_ShootSelf(engine::Vec3 targetPos, float effectTime) {
    float timer = 0.f;
    const engine::Vec3 start = object().position();
    while (timer <= effectTime) {
        const float f = effectTime > 0.f ? engine::clamp01(timer / effectTime) : 1.f;
        object().setPosition(start + (targetPos - start) * f);
        timer += time().unscaledDeltaTime();
        co_await engine::nextFrame();
    }
    object().setPosition(targetPos);
    rgbd->setVelocity(engine::Vec3(0.f));
    rgbd->setKinematic(true);
    mesh->setActive(false);
    // under slow motion most of this rest falls after time runs normally again
    co_await engine::wait(2.f * effectTime);
    ResetThings();
}

void Bullet::onTriggerEnter(engine::Collider& other) {
    if (other.object().compareTag("Road")) startRoutine("ResetThingsIE", ResetThingsIE());
}

engine::Routine Bullet::ResetThingsIE() {
    co_await engine::wait(kRoadContactLife);
    ResetThings();
}

void Bullet::onCollisionEnter(const engine::Collision& collision) {
    if (collision.collider) engine::log::info("Call effects: " + collision.object().tag());
}

void Bullet::ResetThings() {
    mesh->setActive(true);
    stopRoutine("resetSelf");
    rgbd->setVelocity(engine::Vec3(0.f));
    rgbd->setKinematic(true);
    if (auto* item = object().getComponent<poolItem>()) item->resetSelf();
}

}  // namespace game
