#include "game/weapons/explosion.h"

#include "engine/object/layers.h"
#include "engine/object/object.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "game/anim/transform_animations.h"
#include "game/weapons/barrel.h"
#include "game/weapons/fuel_barrel.h"
#include "game/world/pool.h"
#include "game/world/pool_item.h"
#include "game/zombies/zombies_behaviour.h"

namespace game::explosion {
namespace {

engine::SpriteRenderer* firstSprite(engine::Object& item) {
    if (auto* sprite = item.getComponent<engine::SpriteRenderer>()) return sprite;
    for (engine::Object* child : item.children())
        if (auto* sprite = child->getComponent<engine::SpriteRenderer>()) return sprite;
    return nullptr;
}

void fade(engine::SpriteRenderer& sprite, float delay) {
    engine::Color c = sprite.color;
    c.a = kMarkAlpha;
    sprite.color = c;
    c.a = 0.f;
    if (TransformAnimations::ins) TransformAnimations::ins->changeColor(sprite, c, kMarkFade, "l", delay);
}

}  // namespace

void leaveScorchMark(const engine::Vec3& at, float fadeDelay, MarkSprites sprites) {
    poolItem* item = Pool::ins ? Pool::ins->getObjPool("_burn") : nullptr;
    if (!item) return;
    engine::Object& mark = item->object();
    mark.setActive(true);
    mark.setPosition(at);
    if (sprites == MarkSprites::First) {
        if (auto* sprite = firstSprite(mark)) fade(*sprite, fadeDelay);
    } else {
        std::vector<engine::SpriteRenderer*> all;
        mark.getComponentsInChildren(all);
        for (auto* sprite : all) fade(*sprite, fadeDelay);
    }
    item->resetSelf(kMarkLifetime);
}

void gather(const engine::Vec3& centre, std::vector<engine::Ref<engine::Collider>>& blastWith) {
    std::vector<engine::Collider*> found;
    engine::Physics::overlapSphere(centre, kReach, found, engine::kAllLayers);
    blastWith.assign(found.begin(), found.end());
}

void strike(const std::vector<engine::Ref<engine::Collider>>& blastWith, const Push& push) {
    // by index: a barrel set off here runs its own blast inside this loop
    for (std::size_t i = 0; i < blastWith.size(); ++i) {
        engine::Collider* collider = blastWith[i].get();
        if (!collider) continue;
        engine::Object& o = collider->object();
        if (o.compareTag("Blocker") || o.compareTag("Zombie") || (push.bricks && o.compareTag("Bricks"))) {
            o.sendMessage("hideShadow", {}, engine::SendMode::DontRequireReceiver);
            if (auto* body = o.getComponent<engine::RigidBody>())
                body->addExplosionForce(push.force, push.from, push.radius, 0.f, engine::ForceMode::Force);
            // the zombie counts the kill itself, once between two resets, and leaves a corpse alone
            if (auto* zombie = o.getComponent<ZombiesBehaviour>()) zombie->explosionHit();
        } else if (auto* barrel = o.getComponent<Barrel>()) {
            barrel->bulletHit();
        } else if (auto* fuel = o.getComponent<FuelBarrel>()) {
            fuel->bulletHit();
        }
    }
}

}  // namespace game::explosion
