// Steady sound frames touch no heap: moving positional sources, one-shots every frame, pooled sources
// going in and out of play, sources first heard long after the start, through OpenAL Soft's null device. Its
// own executable, as it replaces the global operator new.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/backends/openal/audio_sync.h"
#include "engine/object/object.h"
#include "engine/render/camera.h"
#include "tests/engine/core/counting_new.h"

namespace engine::openal {
namespace {

std::shared_ptr<const AudioClip> tone(float seconds, float hz) {
    synth::Tone t;
    t.duration = seconds;
    t.frequency = hz;
    return std::make_shared<AudioClip>(synth::makeClip("tone", synth::render(t)));
}

TEST(AudioAllocTest, SteadySoundFramesAllocateNothing) {
    setenv("ALSOFT_DRIVERS", "null", 1);  // read once a process; this program holds only this test
    AlOutput out;
    if (!out.open()) GTEST_SKIP() << "no null device in this OpenAL";
    AudioSync sync(out);
    World world;
    const auto shot = tone(0.3f, 600), hum = tone(1.0f, 120);

    Object& eye = world.createObject("eye");
    eye.addComponent<Camera>();
    auto& music = world.createObject("music").addComponent<AudioSource>();
    music.clip = hum;
    music.loop = true;
    music.play();
    std::vector<Object*> walkers, pooled;
    for (int i = 0; i < 12; ++i) {
        Object& o = world.createObject("walker");
        o.setPosition(Vec3(float(i) - 6.0f, 0.0f, 20.0f));
        auto& a = o.addComponent<AudioSource>();
        a.spatialBlend = i % 3 == 0 ? 0.5f : 1.0f;
        walkers.push_back(&o);
    }
    for (int i = 0; i < 4; ++i) {
        Object& o = world.createObject("splash");
        auto& a = o.addComponent<AudioSource>();
        a.clip = shot;
        a.playOnEnable = true;
        a.spatialBlend = 1.0f;
        pooled.push_back(&o);
    }
    // made with the scene, first heard after the warm-up: a crowd that comes into play mid-run
    std::vector<Object*> late;
    for (int i = 0; i < 40; ++i) {
        Object& o = world.createObject("late");
        o.setPosition(Vec3(float(i % 8) - 4.0f, 0.0f, 30.0f));
        auto& a = o.addComponent<AudioSource>();
        a.clip = shot;
        a.playOnEnable = true;
        a.spatialBlend = 1.0f;
        o.setActive(false);
        late.push_back(&o);
    }
    int frame = 0;
    const auto step = [&] {
        ++frame;
        eye.setPosition(Vec3(0.0f, 2.0f, 0.1f * float(frame)));
        for (Object* o : walkers) o->setPosition(o->position() + Vec3(0.0f, 0.0f, -0.05f));
        walkers[size_t(frame) % walkers.size()]->getComponent<AudioSource>()->playOneShot(shot, 0.5f);
        if (frame % 20 == 0) {
            Object& o = *pooled[size_t(frame / 20) % pooled.size()];
            o.setActive(!o.activeSelf());
        }
        if (frame % 90 == 0) music.pitch = music.pitch == 1.0f ? 0.25f : 1.0f;
        world.step(1.0 / 60);
        sync.sync(world, 1.0f / 60);
    };
    for (int f = 0; f < 240; ++f) step();  // warm-up: every capacity reached once
    test::takeAllocations();
    int* volatile probe = new int(1);
    delete probe;
    ASSERT_EQ(test::takeAllocations(), 1u) << "the counting operator new is not in use";

    for (int f = 0; f < 300; ++f) step();
    EXPECT_EQ(test::takeAllocations(), 0u);

    for (Object* o : late) o->setActive(true);
    for (int f = 0; f < 300; ++f) step();
    EXPECT_EQ(test::takeAllocations(), 0u) << "sources first heard after the warm-up";
    EXPECT_GE(sync.sourceCount(), 1u + walkers.size() + late.size()) << "the late sources are mirrored";
    EXPECT_TRUE(out.isPlaying(sync.sourceOf(music)));
    EXPECT_GT(out.stats().deviceVoices, 10);
}

}  // namespace
}  // namespace engine::openal
