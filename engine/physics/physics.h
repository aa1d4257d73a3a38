#pragma once
// Queries of the current physics world, for game code. Every query takes a layer mask (by default every
// layer but the ignore-queries layer) and may pass triggers by. Disabled colliders and inactive objects
// are never found. Queries see the world as of the last physics step; objects moved by code since then
// are seen after the next step, or at once after syncTransforms().
// Bad input (a non-finite origin, a zero direction, a radius or a box size that is not positive) is refused
// with a log line and finds nothing.

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/math.h"
#include "engine/object/layers.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Collider;

class Physics {
public:
    /// metres; rays and sweeps this long end at PhysicsSettings::queryReach
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();

    /// The first collider along the ray. A collider the origin lies inside is not hit.
    static bool raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = kUnlimited, uint32_t layerMask = kDefaultQueryMask,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    static bool raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kUnlimited,
                        uint32_t layerMask = kDefaultQueryMask,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    /// Every collider along the ray, nearest first, into hits (replacing its contents). Returns the count.
    static std::size_t raycastAll(const Vec3& origin, const Vec3& direction, std::vector<RaycastHit>& hits,
                                  float maxDistance = kUnlimited, uint32_t layerMask = kDefaultQueryMask,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    /// The first collider a sphere meets when swept along the direction. Colliders the sphere already
    /// touches at the origin are hit at distance 0 (the nearest of them), with the normal facing back.
    static bool sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kUnlimited, uint32_t layerMask = kDefaultQueryMask,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);
    /// Every collider touching the sphere, into colliders (replacing its contents), in the order they
    /// joined the simulation. Returns the count.
    static std::size_t overlapSphere(const Vec3& centre, float radius, std::vector<Collider*>& colliders,
                                     uint32_t layerMask = kDefaultQueryMask,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    /// Every collider touching the box (half extents along its own axes, turned by rotation about its
    /// centre), into colliders (replacing its contents), in the order they joined the simulation.
    /// Returns the count.
    static std::size_t overlapBox(const Vec3& centre, const Vec3& halfExtents, const Quat& rotation,
                                  std::vector<Collider*>& colliders, uint32_t layerMask = kDefaultQueryMask,
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::Collide);

    /// `moved`, carried by code, went wholly through `passed` since the last step, which so never saw
    /// them touch: both sides' contact hooks run now, the enter ones and then the exit ones, as the steps
    /// of shorter moves would have run them (trigger hooks when either is a trigger, else collision hooks,
    /// with no contact point). Nothing for a pair the last step found touching, or a collider not in the
    /// simulation.
    static void passedThrough(const Collider& moved, const Collider& passed);

    static Vec3 gravity();
    static void setGravity(const Vec3& gravity);
    static void syncTransforms();
};

}  // namespace engine
