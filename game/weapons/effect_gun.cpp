#include "game/weapons/effect_gun.h"

#include <algorithm>
#include <string>

#include "engine/core/assert.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/object/object.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "game/anim/transform_animations.h"
#include "game/camera/camera_follow.h"
#include "game/camera/rotate_camera.h"
#include "game/pool/pool.h"
#include "game/pool/pool_item.h"
#include "game/vehicle/car_controller.h"
#include "game/weapons/shootter.h"

namespace game {
namespace {

using engine::Vec3;

/// time scale and physics step of the first-hit shot, and of normal play
constexpr float kSlowScale = 0.05f;
constexpr float kSlowStep = 0.002f;
constexpr float kNormalScale = 1.f;
constexpr float kNormalStep = 0.02f;
/// pitch of the music and the engine while time is slowed
constexpr float kSlowPitch = 0.25f;
/// seconds of real time the bullet camera stays on its bullet
constexpr float kFollowTime = 3.f;
/// seconds of the camera's flight back to the player's view
constexpr float kReturnTime = 1.f;
/// whole seconds of real time, lower bound inclusive and upper exclusive, before the next first hit
constexpr int kCoolDownMin = 50, kCoolDownEnd = 80;
/// a shell's push: whole newton seconds up (lower inclusive, upper exclusive), and a range to the right
constexpr int kShellUpMin = 5, kShellUpEnd = 6;
constexpr float kShellRightMin = 2.5f, kShellRightMax = 4.f;
/// a bullet hole: seconds shown before it fades, seconds of the fade, seconds until it is given back
constexpr float kHoleShown = 9.f;
constexpr float kHoleFade = 0.75f;
constexpr float kHoleLife = 10.f;
/// seconds the flame dies out before its object is hidden
constexpr float kFlameDieOut = 1.f;

Pool* poolOf(const Shootter* shoot) {
    return shoot->pool ? shoot->pool.get() : Pool::ins;
}

engine::SpriteRenderer* spriteOf(engine::Object& o) {
    if (auto* s = o.getComponent<engine::SpriteRenderer>()) return s;
    for (engine::Object* child : o.children())
        if (auto* s = child->getComponent<engine::SpriteRenderer>()) return s;
    return nullptr;
}

}  // namespace

void EffectGun::onStart() {
    ENGINE_ASSERT(shoot, "the gun's effects need their shooter (shoot)");
}

void EffectGun::update() {
    // A hole riding on a blocker or a brick dies with it: hiding it or giving it back to the pool ends
    // the hole's own give-back, so the hole goes back here.
    std::erase_if(ridingHoles_, [this](const engine::Ref<poolItem>& ref) {
        poolItem* hole = ref.get();
        if (!hole || hole->inPool) return true;
        if (hole->isRoutineRunning("_resetSelf")) return false;
        dropFade(*hole);
        if (Pool::ins) Pool::ins->returnObj(hole);
        return true;
    });
}

void EffectGun::dropFade(const poolItem& hole) {
    for (HoleFade& f : fades_) {
        if (f.hole.get() != &hole) continue;
        if (TransformAnimations::ins) TransformAnimations::ins->stopRoutine(f.fade);
        f.fade = {};
        return;
    }
}

void EffectGun::bulletEffect() {
    Shootter& s = *shoot;
    if (s.bg) s.bg->pitch = kSlowPitch;
    if (s.carAudio) s.carAudio->pitch = kSlowPitch;
    s.effectInprogress = true;
    if (s.laser) s.laser->setEnabled(false);
    time().setTimeScale(kSlowScale);
    time().setFixedDeltaTime(kSlowStep);
    if (CameraFollow* cam = s.camBullet.get()) {
        engine::Object& o = cam->object();
        if (s.camController && s.camController->currentActive) {
            const engine::Object& view = *s.camController->currentActive;
            // from the player's own view, so that the cut does not jump
            o.setPositionAndRotation(view.position(), view.rotation());
        }
        o.setActive(true);
        cam->follow = true;
        cam->target = s.loadedBullet;
    }
    if (s.camController) s.camController->object().setActive(false);
    startRoutine("_BackToNormal", _BackToNormal());
}

engine::Routine EffectGun::_BackToNormal() {
    co_await engine::waitReal(kFollowTime);
    Shootter* s = shoot.get();
    CarController* car = s->car.get();
    if (car) car->internalHandler = 0;
    time().setTimeScale(kNormalScale);
    time().setFixedDeltaTime(kNormalStep);
    if (s->camBullet) s->camBullet->follow = false;
    if (s->bg) s->bg->pitch = 1.f;
    if (s->carAudio) s->carAudio->pitch = 1.f;
    if (s->laser) s->laser->setEnabled(true);
    engine::Object* bulletCam = s->camBullet ? &s->camBullet->object() : nullptr;
    engine::Object* view = s->camController ? s->camController->currentActive.get() : nullptr;
    if (bulletCam && view && TransformAnimations::ins) {
        TransformAnimations::ins->makeObjMove(*bulletCam, view->position(), "w", kReturnTime, "l", 0.f);
        TransformAnimations::ins->makeObjRotate(*bulletCam, view->rotation(), "w", kReturnTime, "l", 0.f);
    }
    s->effectInprogress = false;
    co_await engine::wait(kReturnTime);

    s = shoot.get();
    if (s->camBullet) s->camBullet->object().setActive(false);
    // The player's view comes back whatever became of the run (after a crash the crash camera, drawn
    // above it, keeps the view); only a run still under way drives on.
    if (s->camController) s->camController->object().setActive(true);
    car = s->car.get();
    if (car && !car->runEnded()) car->internalHandler = 1;
    firstHitReset();
}

void EffectGun::firstHitReset() {
    // one reset pending at a time: the cool-down counts from the last call
    stopRoutine("firstHitResetIe");
    startRoutine("firstHitResetIe", firstHitResetIe());
}

void EffectGun::cancelFirstHitReset() {
    stopRoutine("firstHitResetIe");
}

engine::Routine EffectGun::firstHitResetIe() {
    co_await engine::waitReal(static_cast<float>(engine::random().range(kCoolDownMin, kCoolDownEnd)));
    shoot->firstHit = false;
}

void EffectGun::callShell(engine::Object& shellPos, float bulletTravelTime) {
    Pool* pool = poolOf(shoot.get());
    poolItem* item = pool ? pool->getObjPool("_s") : nullptr;
    if (!item) return;
    engine::Object& shell = item->object();
    shell.setActive(true);
    shell.setPosition(shellPos.position());
    if (auto* body = shell.getComponent<engine::RigidBody>()) {
        // a reused shell starts from rest, not with its last flight's tumble
        body->setVelocity(Vec3(0.f));
        body->setAngularVelocity(Vec3(0.f));
        auto& random = engine::random();
        const float right = random.range(kShellRightMin, kShellRightMax);
        const int up = random.range(kShellUpMin, kShellUpEnd);
        const Vec3 push = shellPos.up() * static_cast<float>(up) + shellPos.right() * right;
        body->addRelativeForce(push, engine::ForceMode::Impulse);
    }
    item->resetSelf(bulletTravelTime);
}

void EffectGun::fireMuzzle() {
    for (const auto& flash : muzzle)
        if (flash) flash->play();
}

void EffectGun::HoleEffect(const engine::RaycastHit& objectHit, float rot, engine::Object* changeParent) {
    const int n = engine::random().range(1, 4);
    Pool* pool = Pool::ins;
    poolItem* item = pool ? pool->getObjPool("_effect" + std::to_string(n)) : nullptr;
    if (!item) return;
    engine::Object& hole = item->object();
    hole.setActive(true);
    // a hole given back before its fade began must not fade out early in its new place
    dropFade(*item);
    if (engine::SpriteRenderer* decal = spriteOf(hole)) {
        // untinted and opaque: the decal keeps its own dark colour and fades out
        const engine::Color c = decal->color;
        decal->color = engine::Color(c.r, c.g, c.b, 1.f);
        if (TransformAnimations::ins) {
            const engine::RoutineId fade = TransformAnimations::ins->changeColor(
                *decal, engine::Color(c.r, c.g, c.b, 0.f), kHoleFade, "l", kHoleShown);
            auto known = std::find_if(fades_.begin(), fades_.end(),
                                      [item](const HoleFade& f) { return f.hole.get() == item; });
            if (known != fades_.end())
                known->fade = fade;
            else
                fades_.push_back({engine::Ref<poolItem>(item), fade});
        }
    }
    hole.setEulerAngles(Vec3(rot, 0.f, 0.f));
    hole.setPosition(objectHit.point);
    if (changeParent) {
        hole.setParent(changeParent, true);
        engine::Ref<poolItem> ref(item);
        if (std::find(ridingHoles_.begin(), ridingHoles_.end(), ref) == ridingHoles_.end())
            ridingHoles_.push_back(ref);
    }
    item->resetSelf(kHoleLife);
}

void EffectGun::OnFireWeapon() {
    if (flameObj) flameObj->setActive(true);
    stopRoutine("disableObject");
    for (const auto& flame : FireFlame)
        if (flame) flame->play();
}

void EffectGun::OffFireWeapon() {
    for (const auto& flame : FireFlame)
        if (flame) flame->stop();
    stopRoutine("disableObject");
    startRoutine("disableObject", disableObject());
}

void EffectGun::stopAllFireThings() {
    OffFireWeapon();
    if (flameObj) flameObj->setActive(false);
}

engine::Routine EffectGun::disableObject() {
    co_await engine::wait(kFlameDieOut);
    if (flameObj) flameObj->setActive(false);
}

}  // namespace game
