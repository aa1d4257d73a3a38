// Bullet's memory comes from the heap kept for it: once a scene's busiest moment has been seen, colliders
// re-shaped, static colliders moved (their proxies going from the broadphase's static tree to its moving
// one and back) and bodies made and unmade take no call of malloc.

#include "engine/physics/bullet/bullet_heap.h"

#include <gtest/gtest.h>

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <vector>

#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine::detail {
namespace {

TEST(BulletHeap, ServesBulletAndReusesWhatItFreed) {
    const uint64_t before = bullet_heap::mallocCalls();
    std::vector<btBoxShape*> shapes;
    for (int i = 0; i < 100; ++i) shapes.push_back(new btBoxShape(btVector3(1, 1, 1)));
    EXPECT_GT(bullet_heap::mallocCalls(), before) << "Bullet's objects do not come from the heap";
    EXPECT_LT(bullet_heap::mallocCalls(), before + 10) << "one slab holds many shapes";
    for (auto* s : shapes) delete s;
    const uint64_t warm = bullet_heap::mallocCalls();
    for (int round = 0; round < 10; ++round) {
        for (auto*& s : shapes) s = new btBoxShape(btVector3(2, 1, 1));
        for (auto* s : shapes) delete s;
    }
    EXPECT_EQ(bullet_heap::mallocCalls(), warm);
}

TEST(BulletHeap, ASceneInPlayCallsNoMallocOnceWarm) {
    World world;
    PhysicsWorld physics(world);
    Object& ground = world.createObject("Ground");
    ground.setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>(Vec3(40, 1, 40));
    std::vector<Object*> walls, crates;
    for (int i = 0; i < 12; ++i) {
        Object& wall = world.createObject("Wall");
        wall.setPosition({float(i) * 2.f - 12.f, 1.f, 5.f});
        wall.addComponent<BoxCollider>(Vec3(1.f, 2.f, 0.5f));
        walls.push_back(&wall);
        Object& crate = world.createObject("Crate");
        crate.addComponent<RigidBody>();
        crate.addComponent<BoxCollider>(Vec3(0.5f));
        crate.setActive(false);
        crates.push_back(&crate);
    }
    std::vector<Collider*> met;
    int frame = 0;
    const auto play = [&](int frames) {
        for (int f = 0; f < frames; ++f, ++frame) {
            const std::size_t k = std::size_t(frame / 5) % walls.size();
            // a static wall pushed along, then re-sized: its proxy changes trees, its shape is remade
            walls[k]->setPosition(walls[k]->position() + Vec3(0.f, 0.f, frame % 10 < 5 ? 0.1f : -0.1f));
            walls[k]->getComponent<BoxCollider>()->setSize(Vec3(1.f + 0.1f * float(frame % 3), 2.f, 0.5f));
            if (frame % 5 == 0) {
                crates[k]->setPosition({float(k) - 6.f, 2.f, 0.f});
                crates[k]->setActive(true);
            }
            if (frame % 5 == 4) crates[k]->setActive(false);
            // a query flushes what changed
            Physics::overlapBox({float(frame % 9) - 4.f, 1.f, 5.f}, {1.f, 1.f, 1.f}, Quat(1, 0, 0, 0), met,
                                kAllLayers);
            world.step(0.02);
        }
    };
    play(600);
    const uint64_t warm = bullet_heap::mallocCalls();
    play(1200);
    EXPECT_EQ(bullet_heap::mallocCalls(), warm);
}

}  // namespace
}  // namespace engine::detail
