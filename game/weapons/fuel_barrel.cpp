#include "game/weapons/fuel_barrel.h"

#include "engine/audio/audio_source.h"
#include "engine/object/object.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_effect.h"
#include "game/camera/rotate_camera.h"
#include "game/hud/ui_stuff.h"
#include "game/score/timer.h"
#include "game/weapons/barrel.h"
#include "game/weapons/shootter.h"

namespace game {
namespace {

/// seconds the scorch mark shows before it fades: a fuel barrel's burns longer
constexpr float kMarkFadeDelay = 12.5f;
/// the refuel message says 30 seconds, whatever the barrel gives: the scene gives 30
constexpr const char* kRefuelText = "Time added +30 sec !!!";
constexpr engine::Color kRefuelColor{0.f, 1.f, 0.f, 1.f};

}  // namespace

void FuelBarrel::bulletHit() {
    if (!startGoingOff(camShake.get())) return;
    if (auraParticle) auraParticle->setActive(false);
    barrelBlast(object(), parts(), kMarkFadeDelay);
    if (!Training) {
        if (t) t->timerCollected(timeAdded);
        if (shooter) shooter->bulletsCollected(timeAdded * 2);
        if (ui) ui->ShowMessage(kRefuelText, kRefuelColor);
    }
    if (message) message->setActive(false);
}

void FuelBarrel::_reset() {
    barrelRearm(object(), parts());
    if (auraParticle) auraParticle->setActive(true);
    // a barrel placed again is a fresh pick-up: it shows its marker like any other
    if (message) message->setActive(true);
}

}  // namespace game
