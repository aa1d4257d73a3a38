#include "game/weapons/explosion.h"

#include <deque>
#include <vector>

#include "engine/object/layers.h"
#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "game/anim/transform_animations.h"
#include "game/pool/pool.h"
#include "game/pool/pool_item.h"
#include "game/weapons/barrel.h"
#include "game/weapons/fuel_barrel.h"
#include "game/zombies/hit_events.h"
#include "game/zombies/zombies_behaviour.h"

namespace game::explosion {
namespace {

/// colliders a blast is expected to catch at most; a list that needs more grows once and stays grown
constexpr std::size_t kListRoom = 256;

using BlastList = std::vector<engine::Ref<engine::Collider>>;

/// What the game's blasts reuse. The game runs on one thread, and a blast never outlives its caller.
struct Scratch {
    std::vector<engine::Collider*> found;
    /// one list per depth of a chain of blasts: a barrel set off inside a blast runs its own blast
    /// while the outer one still walks its list (a deque keeps the outer lists where they are)
    std::deque<BlastList> lists;
    std::size_t depth = 0;
    std::vector<engine::SpriteRenderer*> sprites;

    Scratch() {
        found.reserve(kListRoom);
        sprites.reserve(kListRoom);
        lists.resize(4);
        for (BlastList& list : lists) list.reserve(kListRoom);
    }
};

// Made as the program loads, not at the first blast: that comes in the middle of play.
Scratch g_scratch;

Scratch& scratch() {
    return g_scratch;
}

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
        // nothing a fade does lays another mark, so one list serves every mark
        std::vector<engine::SpriteRenderer*>& all = scratch().sprites;
        all.clear();
        mark.getComponentsInChildren(all);
        for (auto* sprite : all) fade(*sprite, fadeDelay);
    }
    item->resetSelf(kMarkLifetime);
}

void blast(const engine::Vec3& centre, const Push& push) {
    Scratch& s = scratch();
    engine::Physics::overlapSphere(centre, kReach, s.found, engine::kAllLayers);
    if (s.depth == s.lists.size()) s.lists.emplace_back().reserve(kListRoom);
    BlastList& blastWith = s.lists[s.depth];
    blastWith.assign(s.found.begin(), s.found.end());
    ++s.depth;
    // by index: a barrel set off here runs its own blast, one list deeper, inside this loop
    for (std::size_t i = 0; i < blastWith.size(); ++i) {
        engine::Collider* collider = blastWith[i].get();
        if (!collider) continue;
        engine::Object& o = collider->object();
        if (o.compareTag("Blocker") || o.compareTag("Zombie") || (push.bricks && o.compareTag("Bricks"))) {
            o.sendMessage("hideShadow", {}, engine::SendMode::DontRequireReceiver);
            auto* body = o.getComponent<engine::RigidBody>();
            auto* zombie = o.getComponent<ZombiesBehaviour>();
            // a hit zone or a zombie's rocket trigger is no more than its zombie's body: one hit a zombie
            if (body || zombie) reportHit(Hit::By::Blast, o, zombie);
            if (body)
                body->addExplosionForce(push.force, push.from, push.radius, 0.f, engine::ForceMode::Force);
            // the zombie counts the kill itself, once between two resets, and leaves a corpse alone
            if (zombie) zombie->explosionHit();
        } else if (auto* barrel = o.getComponent<Barrel>()) {
            if (barrel->armed()) reportHit(Hit::By::Blast, o);
            barrel->bulletHit();
        } else if (auto* fuel = o.getComponent<FuelBarrel>()) {
            if (fuel->armed()) reportHit(Hit::By::Blast, o);
            fuel->bulletHit();
        }
    }
    --s.depth;
    blastWith.clear();
}

}  // namespace game::explosion
