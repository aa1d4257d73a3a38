// Pooled sound sources going into play for the first time touch no heap, even with every one-shot voice
// in use. Its own executable, as it replaces the global operator new.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/object/world.h"
#include "tests/engine/core/counting_new.h"

namespace engine {
namespace {

TEST(AudioSourceAllocTest, FirstPlayOfPooledSourcesAllocatesNothing) {
    synth::Tone t;
    t.duration = 2.f;
    const auto clip = std::make_shared<AudioClip>(synth::makeClip("boom", synth::render(t)));
    World world;
    Object& sample = world.createObject("Barrel");
    sample.setActive(false);
    auto& boom = sample.addComponent<AudioSource>();
    boom.clip = clip;
    boom.volume = 0.5f;
    boom.spatialBlend = 1.f;
    boom.playOnEnable = true;
    std::vector<Object*> copies;
    for (int i = 0; i < 4; ++i) copies.push_back(&world.copy(sample));
    world.step(1.0 / 60);

    test::takeAllocations();
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(test::takeAllocations(), 1u) << "the counting operator new is not in use";

    for (Object* o : copies) {
        o->setActive(true);
        auto& source = *o->getComponent<AudioSource>();
        for (std::size_t i = 0; i <= AudioSource::kMaxVoices; ++i) source.playOneShot(clip);
        source.play();
        world.step(1.0 / 60);
    }
    EXPECT_EQ(test::takeAllocations(), 0u);
    const auto& copy = *copies[0]->getComponent<AudioSource>();
    EXPECT_TRUE(copy.isPlaying());
    EXPECT_EQ(copy.voices().size(), AudioSource::kMaxVoices + 1);
    EXPECT_EQ(copy.clip, clip);
    EXPECT_EQ(copy.volume, 0.5f);
    EXPECT_EQ(copy.spatialBlend, 1.f);
}

}  // namespace
}  // namespace engine
