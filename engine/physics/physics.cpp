/*
 * Implements the static query calls as a checking layer in front of the current physics world.
 * Each query fetches the scene, validates its input, packs the layer mask and trigger choice into
 * a filter and passes both to the scene's query object. A missing world or refused input ends the
 * call early with false or 0, so callers never have to check for a world first. The gravity and
 * sync calls go to the physics world directly, while passedThrough finds its scene from the
 * colliders' own world.
 */
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/physics/bullet/bullet_scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace {

// Null when there is no physics world, so callers test the result before using it. The warning
// appears once per process, since the flag is never reset, which keeps a query made every frame
// from flooding the log.
detail::BulletScene* scene() {
    if (PhysicsWorld* p = physics()) return &p->scene();
    static bool told = false;
    if (!told) log::warning("No physics world: physics queries find nothing");
    told = true;
    return nullptr;
}

detail::QueryFilter filterOf(uint32_t layerMask, QueryTriggerInteraction triggers) {
    return {layerMask, triggers == QueryTriggerInteraction::Collide};
}

/// Checks a ray's input and turns it into a unit direction and a finite length.
bool checkRay(const char* query, const Vec3& origin, const Vec3& direction, float maxDistance,
              const detail::BulletScene& scene, Vec3& unit, float& distance) {
    // A non-finite direction counts as length 0, so the length test below refuses it together with
    // a zero one.
    const float length = isFinite(direction) ? glm::length(direction) : 0.f;
    // NaN has to be caught here because std::min below would let it through; an infinite distance
    // is accepted.
    if (!isFinite(origin) || !(length > 1e-12f) || std::isnan(maxDistance)) {
        log::error(std::string(query) + " refused: the origin, direction or distance is not usable");
        return false;
    }
    unit = direction / length;
    // Infinity becomes queryReach: with a reach of 10000, an unlimited ray gets 10000 and one of
    // 50 keeps 50.
    distance = std::min(maxDistance, scene.settings().queryReach);
    return true;
}

bool checkRadius(const char* query, float radius) {
    // The finite test is needed besides the sign test, as infinity is also greater than 0.
    if (std::isfinite(radius) && radius > 0) return true;
    log::error(std::string(query) + " refused a radius of " + std::to_string(radius));
    return false;
}

}  // namespace

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    detail::BulletScene* s = scene();
    Vec3 unit;
    float distance;
    // The null test must come first, because checkRay is handed *s; unit and distance are set only
    // when it succeeds.
    if (!s || !checkRay("Raycast", origin, direction, maxDistance, *s, unit, distance)) return false;
    return s->queries().raycast(origin, unit, distance, filterOf(layerMask, triggers), &hit);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    detail::BulletScene* s = scene();
    Vec3 unit;
    float distance;
    if (!s || !checkRay("Raycast", origin, direction, maxDistance, *s, unit, distance)) return false;
    return s->queries().raycast(origin, unit, distance, filterOf(layerMask, triggers), nullptr);
}

std::size_t Physics::raycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& hits,
                                float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Cleared before any check, so a refused call leaves no hits from an earlier one.
    hits.clear();
    detail::BulletScene* s = scene();
    Vec3 unit;
    float distance;
    if (!s || !checkRay("RaycastAll", origin, direction, maxDistance, *s, unit, distance)) return 0;
    return s->queries().raycastAll(origin, unit, distance, filterOf(layerMask, triggers), hits);
}

bool Physics::sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    detail::BulletScene* s = scene();
    Vec3 unit;
    float distance;
    if (!s || !checkRadius("SphereCast", radius) ||
        !checkRay("SphereCast", origin, direction, maxDistance, *s, unit, distance))
        return false;
    return s->queries().sphereCast(origin, radius, unit, distance, filterOf(layerMask, triggers), &hit);
}

std::size_t Physics::overlapSphere(const Vec3& centre, float radius, std::vector<Collider*>& colliders,
                                   uint32_t layerMask, QueryTriggerInteraction triggers) {
    colliders.clear();
    detail::BulletScene* s = scene();
    if (!s || !checkRadius("OverlapSphere", radius)) return 0;
    if (!isFinite(centre)) {
        log::error("OverlapSphere refused a non-finite centre");
        return 0;
    }
    return s->queries().overlapSphere(centre, radius, filterOf(layerMask, triggers), colliders);
}

std::size_t Physics::overlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                std::vector<Collider*>& colliders, uint32_t layerMask,
                                QueryTriggerInteraction triggers) {
    colliders.clear();
    detail::BulletScene* s = scene();
    if (!s) return 0;
    const bool sized = isFinite(halfExtents) && halfExtents.x > 0 && halfExtents.y > 0 && halfExtents.z > 0;
    // A rotation must have unit length to within 0.001: an all-zero quaternion gives 0 and is
    // refused, while 1.0005 passes and is used without normalising. NaN needs its own finite test,
    // since it compares false against the tolerance.
    const float turn = glm::length(glm::vec4(rotation.x, rotation.y, rotation.z, rotation.w));
    if (!isFinite(centre) || !sized || !std::isfinite(turn) || std::fabs(turn - 1.f) > 1e-3f) {
        log::error("OverlapBox refused: the centre, size or rotation is not usable");
        return 0;
    }
    return s->queries().overlapBox(centre, halfExtents, rotation, filterOf(layerMask, triggers), colliders);
}

void Physics::passedThrough(const Collider& moved, const Collider& passed) {
    // Colliders of different worlds share no simulation, so there is no contact to report.
    if (&moved.world() != &passed.world()) return;
    if (detail::BulletScene* s = detail::BulletScene::of(moved.world())) s->passedThrough(moved, passed);
}

Vec3 Physics::gravity() {
    PhysicsWorld* p = physics();
    // Without a physics world this reads as zero and setGravity does nothing, both without a
    // warning.
    return p ? p->gravity() : Vec3(0.f);
}

void Physics::setGravity(const Vec3& gravity) {
    if (PhysicsWorld* p = physics()) p->setGravity(gravity);
}

void Physics::syncTransforms() {
    if (PhysicsWorld* p = physics()) p->syncTransforms();
}

}  // namespace engine
