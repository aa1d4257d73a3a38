/*
 * Handles shots and blasts that arrive as named messages, and restores the blocker for reuse.
 * onMessage picks the handler by name; both handlers run the training callback first, then act on
 * the body or the shadow.
 */
#include "game/world/road_blockes.h"

#include "engine/core/assert.h"
#include "engine/object/object.h"
#include "engine/physics/rigid_body.h"

namespace game {
namespace {

constexpr float kShotImpulse = 4.f;  /// newton seconds along the struck transform's forward

}  // namespace

void RoadBlockes::onCreate() {
    ENGINE_ASSERT(shadow, "a road blocker needs its shadow (shadow)");
    ENGINE_ASSERT(rgbd, "a road blocker needs its body (rgbd)");
}

void RoadBlockes::callTraining() {
    // Both tests matter: calling an empty std::function would throw.
    if (training && trainsys) trainsys();
}

void RoadBlockes::bulletHit(engine::Object& pos) {
    callTraining();
    rgbd->addForceAtPosition(pos.forward() * kShotImpulse, pos.position(), engine::ForceMode::Impulse);
}

void RoadBlockes::hideShadow() {
    callTraining();
    shadow->setActive(false);
}

void RoadBlockes::_reset() {
    shadow->setActive(true);
    object().setLocalRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
    rgbd->setVelocity(engine::Vec3(0.f));
    rgbd->setAngularVelocity(engine::Vec3(0.f));
}

bool RoadBlockes::onMessage(std::string_view name, const engine::MessageArg& arg) {
    if (name == "bulletHit") {
        // An argument of another type or an empty reference causes no hit, yet the message still
        // counts as handled.
        if (const auto* ref = std::get_if<engine::ObjectRef>(&arg); ref && *ref) bulletHit(**ref);
        return true;
    }
    if (name == "hideShadow") {
        hideShadow();
        return true;
    }
    return false;
}

}  // namespace game
