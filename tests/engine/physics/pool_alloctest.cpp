// Pooled objects going in and out of play, a body turning kinematic and back, triggers touching: once
// every pool has been used, none of it touches the heap. Its own executable, as it replaces the global
// operator new.

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/world.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/engine/core/counting_new.h"

namespace engine {
namespace {

/// Counts trigger entries, so that the test knows the contacts happen.
class Gate : public ComponentOf<Gate> {
public:
    void onTriggerEnter(Collider&) override { ++entered; }
    int entered = 0;
};

TEST(PoolAllocTest, ObjectsComingAndGoingAllocateNothingOnceThePoolsAreWarm) {
    World world;
    PhysicsWorld physics(world);
    Object& ground = world.createObject("Ground");
    ground.setPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>(Vec3(40, 1, 40));
    Object& gateObject = world.createObject("Gate");
    gateObject.setPosition({0, 1, 0});
    gateObject.addComponent<BoxCollider>(Vec3(30, 2, 1)).setTrigger(true);
    Gate& gate = gateObject.addComponent<Gate>();

    // shots: a kinematic body with a sphere trigger; crates: a dynamic box; a walker: a compound body
    std::vector<Object*> shots, crates;
    for (int i = 0; i < 6; ++i) {
        Object& shot = world.createObject("Shot");
        shot.addComponent<RigidBody>().setKinematic(true);
        shot.addComponent<SphereCollider>(0.1f).setTrigger(true);
        shot.setActive(false);
        shots.push_back(&shot);
        Object& crate = world.createObject("Crate");
        crate.addComponent<RigidBody>();
        crate.addComponent<BoxCollider>(Vec3(0.5f));
        crate.setActive(false);
        crates.push_back(&crate);
    }
    Object& walker = world.createObject("Walker");
    auto& walkerBody = walker.addComponent<RigidBody>();
    walker.addComponent<CapsuleCollider>(0.3f, 1.8f, CapsuleCollider::Direction::Y, Vec3(0, 0.9f, 0));
    Object& head = world.createObject("Head", &walker);
    head.setLocalPosition({0, 1.7f, 0.2f});
    head.addComponent<SphereCollider>(0.2f);

    std::vector<Collider*> met;
    std::size_t boxesMet = 0;
    int frame = 0;
    const auto play = [&](int frames) {
        for (int f = 0; f < frames; ++f, ++frame) {
            // a shot and a crate come out of their pools every few frames and go back a little later
            const std::size_t k = std::size_t(frame / 8) % shots.size();
            if (frame % 8 == 0) {
                shots[k]->setPosition({float(k) - 3.f, 1.f, -2.f});
                shots[k]->setActive(true);
                crates[k]->setPosition({float(k) - 3.f, 2.f, 4.f});
                crates[k]->setActive(true);
            }
            if (shots[k]->activeSelf()) shots[k]->setPosition(shots[k]->position() + Vec3(0, 0, 0.5f));
            // a car looking along its move for what it meets
            Physics::overlapBox({float(frame % 7) - 3.f, 1.f, 0.f}, {1.1f, 0.8f, 2.45f}, Quat(1, 0, 0, 0),
                                met, kAllLayers);
            boxesMet += met.size();
            if (frame % 8 == 6) {
                shots[k]->setActive(false);
                crates[k]->setActive(false);
            }
            if (frame % 50 == 0) walkerBody.setKinematic(!walkerBody.isKinematic());
            world.step(0.02);
        }
    };
    play(400);  // every pool and list grows to what the play needs
    const int enteredBefore = gate.entered;
    test::takeAllocations();
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(test::takeAllocations(), 1u) << "the counting operator new is not in use";

    play(800);
    EXPECT_EQ(test::takeAllocations(), 0u);
    EXPECT_GT(gate.entered, enteredBefore + 50);  // the shots went through the gate all along
    EXPECT_GT(boxesMet, 800u);                    // the gate at least, every frame
}

}  // namespace
}  // namespace engine
