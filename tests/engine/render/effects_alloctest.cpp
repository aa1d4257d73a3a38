// Pooled effects switched on for the first time in play touch no heap: copies made at load of a particle
// effect and a trail, and an effect built switched off. Its own executable, as it replaces the global
// operator new.

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/world.h"
#include "engine/render/particle_effect.h"
#include "engine/render/trail_renderer.h"
#include "tests/engine/core/counting_new.h"

namespace engine {
namespace {

ParticleSettings blast() {
    ParticleSettings s;
    s.loop = true;
    s.burst = 100;
    s.rate = 200;
    s.lifetimeMin = s.lifetimeMax = 100.f;
    s.maxParticles = 120;
    return s;
}

TEST(EffectsAllocTest, FirstUseOfPooledAndSwitchedOffEffectsAllocatesNothing) {
    World world;
    Object& sample = world.createObject("Rocket");
    sample.setActive(false);
    sample.addComponent<ParticleEffect>().settings = blast();
    auto& trail = sample.addComponent<TrailRenderer>();
    trail.lifetime = 10.f;
    trail.minVertexDistance = 0.f;
    std::vector<Object*> copies;
    for (int i = 0; i < 4; ++i) copies.push_back(&world.copy(sample));
    // built off, like a car's exhaust flame: its settings come after it is made
    Object& exhaust = world.createObject("Exhaust");
    exhaust.setActive(false);
    ParticleSettings& flame = exhaust.addComponent<ParticleEffect>().settings;
    flame.burst = 200;
    flame.lifetimeMin = flame.lifetimeMax = 100.f;
    world.step(1.0 / 60);

    ASSERT_EQ(copies[0]->getComponent<ParticleEffect>()->settings.maxParticles, 120u);
    ASSERT_EQ(copies[0]->getComponent<TrailRenderer>()->lifetime, 10.f);
    test::takeAllocations();
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(test::takeAllocations(), 1u) << "the counting operator new is not in use";

    exhaust.setActive(true);
    exhaust.getComponent<ParticleEffect>()->play();
    for (Object* o : copies) {
        o->setActive(true);
        o->getComponent<ParticleEffect>()->play();
        // a trail keeps all it can hold
        for (int f = 0; f < 300; ++f) {
            o->setPosition(o->position() + Vec3(0.f, 0.f, 1.f));
            world.step(1.0 / 60);
        }
    }
    EXPECT_EQ(test::takeAllocations(), 0u);
    EXPECT_EQ(copies[0]->getComponent<ParticleEffect>()->particles().size(), 120u);
    EXPECT_EQ(copies[3]->getComponent<TrailRenderer>()->points().size(), TrailRenderer::kMaxPoints);
    EXPECT_EQ(exhaust.getComponent<ParticleEffect>()->particles().size(), 200u);
}

}  // namespace
}  // namespace engine
