#include "app/autoplay/autoplay_sight.h"

#include <cmath>

#include "engine/core/portable_math.h"
#include "engine/object/object.h"
#include "engine/physics/colliders.h"
#include "game/flow/training_system.h"
#include "game/pool/pool_item.h"
#include "game/vehicle/car_controller.h"
#include "game/weapons/barrel.h"
#include "game/weapons/fuel_barrel.h"
#include "game/weapons/gun_loader.h"
#include "game/weapons/gun_rotater.h"
#include "game/weapons/shootter.h"
#include "game/world/path_maper.h"
#include "game/world/path_unit.h"
#include "game/world/road_blockes.h"
#include "game/world/wall_maker.h"
#include "game/zombies/zombies_behaviour.h"

namespace app {
namespace {

using engine::Object;
using engine::Vec3;

/// world units above a zombie's feet: its chest, the widest of its hit zones
constexpr float kZombieAim = 1.25f;
/// world units above a zombie's feet, and ahead of them along its facing: its head, thrust forward
constexpr float kZombieHead = 1.72f;
constexpr float kZombieHeadAhead = 0.36f;
/// world units above a barrel's or blocker's foot: the middle of its body
constexpr float kBarrelAim = 0.6f;
constexpr float kBlockerAim = 0.55f;
/// world units above a wall's foot: the middle of its courses
constexpr float kWallAim = 1.6f;

float signedDegrees(float degrees) {
    const float d = engine::wrapDegrees(degrees);
    return d > 180.f ? d - 360.f : d;
}

/// Sets the thing's footprint from the box collider on its object, as turned in the world.
void footprint(const Object& o, Thing& t) {
    const auto* box = o.getComponent<engine::BoxCollider>();
    if (!box) return;
    const Vec3 s = box->size();
    const Vec3 r = o.right(), u = o.up(), f = o.forward();
    t.halfWidth = 0.5f * (std::fabs(r.x) * s.x + std::fabs(u.x) * s.y + std::fabs(f.x) * s.z);
    t.halfDepth = 0.5f * (std::fabs(r.z) * s.x + std::fabs(u.z) * s.y + std::fabs(f.z) * s.z);
    t.position = o.transformPoint(box->center());
    t.position.y = o.position().y;
}

void addZombie(const Object& o, Sight& out) {
    const auto* z = o.getComponent<game::ZombiesBehaviour>();
    if (!z || !z->isActiveAndEnabled() || !z->canWalk || z->currentHealth() <= 0) return;
    Thing t{ThingKind::Zombie, &o, o.position(), o.position() + Vec3(0.f, kZombieAim, 0.f)};
    t.headPoint = o.position() + Vec3(0.f, kZombieHead, 0.f) + o.forward() * kZombieHeadAhead;
    out.things.push_back(t);
}

template <class B>
bool armed(const B* barrel) {
    return barrel && barrel->isActiveAndEnabled() && barrel->colliderB && barrel->colliderB->enabled();
}

/// A pooled or training object standing on the road: a blocker or an armed barrel.
void addRoadObject(const Object& o, Sight& out) {
    if (!o.activeInHierarchy()) return;
    Thing t;
    t.object = &o;
    t.position = o.position();
    if (const auto* blocker = o.getComponent<game::RoadBlockes>(); blocker && blocker->isActiveAndEnabled()) {
        t.kind = ThingKind::Blocker;
        footprint(o, t);
        t.aimPoint = t.position + Vec3(0.f, kBlockerAim, 0.f);
    } else if (armed(o.getComponent<game::Barrel>())) {
        t.kind = ThingKind::Barrel;
        footprint(o, t);
        t.aimPoint = t.position + Vec3(0.f, kBarrelAim, 0.f);
    } else if (armed(o.getComponent<game::FuelBarrel>())) {
        t.kind = ThingKind::FuelBarrel;
        footprint(o, t);
        t.aimPoint = t.position + Vec3(0.f, kBarrelAim, 0.f);
    } else {
        return;
    }
    out.things.push_back(t);
}

void addWall(const game::WallMaker* wall, Sight& out) {
    if (!wall || !wall->isActiveAndEnabled() || !wall->col || !wall->col->enabled()) return;
    const Object& o = wall->object();
    out.things.push_back({ThingKind::Wall, &o, o.position(), o.position() + Vec3(0.f, kWallAim, 0.f)});
}

void lookAtRoad(const game::PathMaper& road, Sight& out) {
    for (const auto& unitRef : road.units) {
        const game::PathUnit* unit = unitRef.get();
        if (!unit || !unit->object().activeInHierarchy()) continue;
        for (const auto& z : unit->zombie)
            if (z) addZombie(z->object(), out);
        for (const auto& item : unit->blockers)
            if (item) addRoadObject(item->object(), out);
        addWall(unit->wall.get(), out);
    }
}

void lookAtTraining(const game::TrainingSystem& training, Sight& out) {
    for (const engine::ObjectRef& element : training.elements) {
        const Object* o = element.get();
        if (!o || !o->activeInHierarchy()) continue;
        if (o->getComponent<game::ZombiesBehaviour>())
            addZombie(*o, out);
        else
            addRoadObject(*o, out);
    }
}

}  // namespace

engine::Vec2 pitchYawTowards(const Vec3& from, const Vec3& to) {
    const Vec3 d = to - from;
    const float across = std::sqrt(d.x * d.x + d.z * d.z);
    return {glm::degrees(engine::portable::atan2(-d.y, across)),
            glm::degrees(engine::portable::atan2(d.x, d.z))};
}

void look(const content::SceneRefs& refs, bool training, Sight& out) {
    out.things.clear();
    const game::CarController* car = refs.car.get();
    const game::Shootter* gun = refs.shooter.get();
    const Object* muzzle = gun ? &gun->object() : nullptr;
    const Object* turret = muzzle ? muzzle->parent() : nullptr;
    out.ready = car && turret;
    if (!out.ready) return;

    out.car = car->carPosition();
    out.carYaw = signedDegrees(car->object().eulerAngles().y);
    // The muzzle sits ahead of the turret's pivot along the line of fire; the line's point level with the
    // pivot moves only by the muzzle's small lift when the gun turns.
    out.fireOrigin = muzzle->position() - muzzle->forward() * muzzle->localPosition().z;
    const Vec3 e = turret->eulerAngles();
    out.gunPitchYaw = {signedDegrees(e.x), signedDegrees(e.y)};
    const auto* aim = turret->getComponent<game::GunRotater>();
    out.aimSpeed = aim ? aim->speed : 0.f;
    out.bullets = gun->bulletInGameCount;
    out.rockets = gun->bajukaInGameCount;
    out.flameSpent = gun->loader ? gun->loader->fill() : 0.f;
    out.gunHeld = gun->effectInprogress;

    if (training) {
        if (const game::TrainingSystem* t = refs.training.get()) lookAtTraining(*t, out);
    } else if (const game::PathMaper* road = refs.road.get()) {
        lookAtRoad(*road, out);
    }
}

}  // namespace app
