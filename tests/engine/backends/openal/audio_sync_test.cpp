/*
 * Checks AudioSync against an AlOutput by changing AudioSource components, running one sync and
 * reading back what the output holds. Each scenario runs whole in a child process and returns 0,
 * or the number of the first check that failed. The parent compares only that number with 0, so
 * the text after each EXPECT_EQ is the key to the numbers and has to change with them.
 */
#include "engine/backends/openal/audio_sync.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/object/object.h"
#include "engine/render/camera.h"
#include "tests/engine/backends/openal/in_child.h"

namespace engine::openal {
namespace {

using test::inChild;

// The frequency stays at the synth's default, since these checks ask whether a voice plays and not
// how it sounds.
std::shared_ptr<const AudioClip> tone(float seconds) {
    synth::Tone t;
    t.duration = seconds;
    return std::make_shared<AudioClip>(synth::makeClip("tone", synth::render(t)));
}

// Silent output (no device), so the output's own clock says what plays; a child process because OpenAL
// Soft reads the driver setting once.
TEST(AudioSyncTest, SourcesFollowTheirComponents) {
    const int code = inChild([] {
        setenv("ALSOFT_DRIVERS", "none", 1);
        AlOutput out;
        out.open();
        AudioSync sync(out);
        World world;
        Object& car = world.createObject("car");
        auto& engineSound = car.addComponent<AudioSource>();
        engineSound.clip = tone(1.0f);
        engineSound.loop = true;
        engineSound.pitch = 0.5f;
        auto& gun = car.addComponent<AudioSource>();

        // Nothing has been told to play yet, so both components get a source and engineSound's is
        // silent. The syncs here are given 0 seconds, so no time passed to them can account for a
        // voice ending.
        sync.sync(world, 0.0f);
        if (sync.sourceCount() != 2 || out.isPlaying(sync.sourceOf(engineSound))) return 1;
        engineSound.play();
        // Two shots on one component before a single sync must overlap as two voices of one
        // source, not replace each other.
        gun.playOneShot(tone(0.3f));
        gun.playOneShot(tone(0.3f));
        sync.sync(world, 0.0f);
        if (!out.isPlaying(sync.sourceOf(engineSound))) return 2;
        if (out.voiceCount(sync.sourceOf(gun)) != 2) return 3;
        sync.sync(world, 0.0f);  // nothing new: nothing started twice
        if (out.voiceCount(sync.sourceOf(gun)) != 2) return 4;

        engineSound.stop();
        sync.sync(world, 0.0f);
        if (out.isPlaying(sync.sourceOf(engineSound))) return 5;

        // Disabling one component drops its source alone: the count goes from 2 to 1, and sourceOf
        // answers 0 for a component that has none.
        gun.setEnabled(false);
        sync.sync(world, 0.0f);
        if (sync.sourceCount() != 1 || sync.sourceOf(gun) != 0) return 6;
        // engineSound itself is still enabled here; its object going inactive is enough to take
        // the last source away.
        car.setActive(false);
        sync.sync(world, 0.0f);
        return sync.sourceCount() == 0 ? 0 : 7;
    });
    EXPECT_EQ(code, 0) << "1: mirrored wrong, 2-4: voices not started once, 5: stop lost, 6-7: leftovers";
}

TEST(AudioSyncTest, TheListenerRidesTheDrawingCameraAndPlacedSourcesTheirObjects) {
    const int code = inChild([] {
        setenv("ALSOFT_DRIVERS", "none", 1);
        AlOutput out;
        out.open();
        AudioSync sync(out);
        World world;
        Object& eye = world.createObject("eye");
        eye.setPosition(Vec3(1, 2, 3));
        eye.setEulerAngles(Vec3(0, 90, 0));  // facing +x
        eye.addComponent<Camera>();
        Object& zombie = world.createObject("zombie");
        zombie.setPosition(Vec3(5, 0, 7));
        auto& splat = zombie.addComponent<AudioSource>();
        splat.spatialBlend = 1.0f;
        splat.minDistance = 4.0f;
        auto& music = world.createObject("music").addComponent<AudioSource>();

        sync.sync(world, 0.0f);
        const ListenerPose& ear = out.listener();
        // Position and directions are compared with a tolerance because the pose comes out of a
        // rotation, which rounds.
        if (glm::distance(ear.position, Vec3(1, 2, 3)) > 1e-4f ||
            glm::distance(ear.forward, kRight) > 1e-4f || glm::distance(ear.up, kUp) > 1e-4f)
            return 1;
        const SourcePlacement placed = out.placement(sync.sourceOf(splat));
        if (placed.blend != 1.0f || placed.position != Vec3(5, 0, 7) || placed.minDistance != 4.0f ||
            placed.maxDistance != splat.maxDistance)
            return 2;
        // music never sets spatialBlend, so its source must keep a blend of 0.
        if (out.placement(sync.sourceOf(music)).blend != 0.0f) return 3;

        zombie.setPosition(Vec3(6, 0, 7));
        Object& crash = world.createObject("crash");
        crash.setPosition(Vec3(0, 10, 0));
        // The first camera stays in the world, so the listener has to choose: it moves from (1, 2,
        // 3) to (0, 10, 0) with the camera of greater depth.
        crash.addComponent<Camera>().depth = 1;  // draws over the first
        sync.sync(world, 0.0f);
        if (out.placement(sync.sourceOf(splat)).position != Vec3(6, 0, 7)) return 4;
        return out.listener().position == Vec3(0, 10, 0) ? 0 : 5;
    });
    EXPECT_EQ(code, 0) << "1: listener not the camera's pose, 2-3: placement not the component's, "
                          "4: source left behind, 5: listener on the wrong camera";
}

}  // namespace
}  // namespace engine::openal
