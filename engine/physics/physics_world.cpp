/*
 * Ties one World to its Bullet scene and keeps a list of the live physics worlds, from which the
 * current one and the one of a given World are found. Construction registers the system and
 * attaches what is already enabled; components enabled later find the scene through
 * BulletScene::of. Steps arrive through physicsStep, which reserves room once and then goes
 * through the same length check as a direct call to step.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/object/world.h"
#include "engine/physics/bullet/bullet_scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"

namespace engine {
namespace {

// Ordered by creation, oldest first. If A and then B are made, B is current, and A becomes current
// again once B is destroyed.
std::vector<PhysicsWorld*>& live() {
    static std::vector<PhysicsWorld*> worlds;
    return worlds;
}

}  // namespace

detail::BulletScene* detail::BulletScene::of(const World& world) {
    PhysicsWorld* p = PhysicsWorld::of(world);
    return p ? &p->scene() : nullptr;
}

PhysicsWorld::PhysicsWorld(World& world, const PhysicsSettings& settings)
    : world_(world), scene_(std::make_unique<detail::BulletScene>(world, settings)) {
    live().push_back(this);
    world.addSystem(*this);
    // bodies first, so that colliders go straight to the body they belong to
    for (Component* c : world.allComponents())
        if (auto* body = dynamic_cast<RigidBody*>(c); body && body->isActiveAndEnabled())
            scene_->attach(*body);
    // Only active and enabled colliders are attached; the others join when they are enabled.
    for (Component* c : world.allComponents())
        if (auto* collider = dynamic_cast<Collider*>(c); collider && collider->isActiveAndEnabled())
            scene_->attach(*collider);
}

PhysicsWorld::~PhysicsWorld() {
    // Uses world_, a plain reference, so the World must still exist here. The scene is a member
    // and is destroyed after this body, when lookups no longer find this object.
    world_.removeSystem(*this);
    std::erase(live(), this);
}

PhysicsWorld* PhysicsWorld::current() {
    return live().empty() ? nullptr : live().back();
}

PhysicsWorld* PhysicsWorld::of(const World& world) {
    auto& worlds = live();
    // Searched from the newest, so if two were made for one World the later one is returned.
    for (auto it = worlds.rbegin(); it != worlds.rend(); ++it)
        if (&(*it)->world_ == &world) return *it;
    return nullptr;
}

const PhysicsSettings& PhysicsWorld::settings() const {
    return scene_->settings();
}
Vec3 PhysicsWorld::gravity() const {
    return scene_->settings().gravity;
}

void PhysicsWorld::setGravity(const Vec3& gravity) {
    if (!isFinite(gravity)) {
        log::error("Refused a non-finite gravity");
        return;
    }
    scene_->setGravity(gravity);
}

void PhysicsWorld::physicsStep(World& world, float seconds) {
    if (&world != &world_) return;
    if (!reserved_) {
        // By the first step the scene is built, pooled objects and all: room for every collider and body it
        // has lets them come and go in play without an allocation.
        reserved_ = true;
        std::size_t colliders = 0, bodies = 0;
        for (Component* c : world.allComponents()) {
            if (dynamic_cast<Collider*>(c)) ++colliders;
            if (dynamic_cast<RigidBody*>(c)) ++bodies;
        }
        scene_->reserveFor(colliders, bodies);
    }
    step(seconds);
}

void PhysicsWorld::step(float seconds) {
    // The finite test is needed for NaN, which would pass the comparison with 0.
    if (!std::isfinite(seconds) || seconds <= 0) {
        log::error("Refused a physics step of " + std::to_string(seconds) + " s");
        return;
    }
    scene_->step(seconds);
}

void PhysicsWorld::syncTransforms() {
    scene_->syncTransforms();
}
std::size_t PhysicsWorld::bodyCount() const {
    return scene_->bodyCount();
}
std::size_t PhysicsWorld::colliderCount() const {
    return scene_->colliderCount();
}
std::size_t PhysicsWorld::contactCount() const {
    return scene_->contactCount();
}

}  // namespace engine
