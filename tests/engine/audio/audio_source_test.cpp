// A sound source's voices: what play and a one-shot start, and what an inactive source does with them.

#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/synth.h"
#include "engine/object/world.h"

namespace engine {
namespace {

// Builds a new clip of the given length on each call.
std::shared_ptr<const AudioClip> clip(float seconds) {
    synth::Tone t;
    t.duration = seconds;
    return std::make_shared<AudioClip>(synth::makeClip("tone", synth::render(t)));
}

TEST(AudioSourceTest, AnInactiveSourcePlaysNothingNowOrWhenItComesBack) {
    World world;
    Object& o = world.createObject("Horn");
    auto& source = o.addComponent<AudioSource>();
    source.clip = clip(2.f);
    // The clips last 0.5 s or more and the test steps only a sixtieth of a second at a time, so a
    // voice missing at a check was refused or stopped, not played out.
    world.step(1.0 / 60);

    struct Case {
        const char* name;
        void (*hide)(Object&, AudioSource&);
        void (*show)(Object&, AudioSource&);
    };
    // The two ways a source can be inactive, each with its undo, go through the same checks.
    const Case cases[] = {
        {"object inactive", [](Object& obj, AudioSource&) { obj.setActive(false); },
         [](Object& obj, AudioSource&) { obj.setActive(true); }},
        {"source disabled", [](Object&, AudioSource& s) { s.setEnabled(false); },
         [](Object&, AudioSource& s) { s.setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.hide(o, source);
        source.play();
        source.playOneShot(clip(0.5f));
        EXPECT_FALSE(source.isPlaying());
        EXPECT_TRUE(source.voices().empty());
        c.show(o, source);
        // Gives the source a frame in which to start anything it might have put off while
        // inactive.
        world.step(1.0 / 60);
        EXPECT_FALSE(source.isPlaying()) << "a voice was kept for later";
        EXPECT_TRUE(source.voices().empty());

        source.play();  // live again: it plays
        source.playOneShot(clip(0.5f));
        EXPECT_TRUE(source.isPlaying());
        // One voice is the source's own clip and the other is the one-shot.
        EXPECT_EQ(source.voices().size(), 2u);
        // Clears both voices so that the next case starts from silence.
        source.stop();
    }
}

}  // namespace
}  // namespace engine
