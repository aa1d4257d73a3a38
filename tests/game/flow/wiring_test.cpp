// The built-in scene's components check what they cannot work without once, as they start: a scene that
// left one of those references out stops at that moment with a line naming it, not later in play.

#include <gtest/gtest.h>

#include "content/scene.h"
#include "engine/object/world.h"
#include "engine/physics/physics_world.h"
#include "game/flow/manager.h"
#include "game/flow/scenes.h"
#include "game/flow/training_system.h"
#include "game/hud/ui_stuff.h"
#include "game/score/timer.h"
#include "tests/game/flow/flow_fixture.h"

namespace game::test {
namespace {

struct Missing {
    const char* what;
    /// leaves the reference out of the built scene (and brings on the moment it is needed)
    void (*leaveOut)(content::SceneRefs& refs);
    /// what the stop names
    const char* message;
};

[[maybe_unused]] const Missing kMissing[] = {
    {"TheRunsEnd", [](content::SceneRefs& r) { r.timer->fuelRanOut = nullptr; }, "\\(fuelRanOut\\)"},
    {"TheAdvertNotice", [](content::SceneRefs& r) { r.manager->txtAd = nullptr; }, "\\(txtAd\\)"},
    {"TheStartSound", [](content::SceneRefs& r) { r.scenes->SlapSound = nullptr; }, "\\(SlapSound\\)"},
    {"TheMessagesTweens", [](content::SceneRefs& r) { r.ui->trans = nullptr; }, "\\(trans\\)"},
    // the training checks its wiring when its screen first shows
    {"TheTrainingsCarSpot",
     [](content::SceneRefs& r) {
         r.training->carSpot = nullptr;
         r.scenes->TrainingSeason();
     },
     "\\(ground, carSpot\\)"},
};

TEST(RequiredWiringDeathTest, AMissingReferenceStopsTheSceneWhenItStartsNamingIt) {
#if GTEST_HAS_DEATH_TEST
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Missing& m : kMissing) {
        SCOPED_TRACE(m.what);
        EXPECT_DEATH(
            {
                Services services;
                resetProgramState();
                engine::World world;
                engine::PhysicsWorld physics{world};
                content::SceneRefs refs = content::buildScene(world);
                m.leaveOut(refs);
                for (int i = 0; i < framesFor(2.0); ++i) world.step(kDt);
            },
            m.message);
    }
#else
    GTEST_SKIP() << "needs death tests (another process), which the browser build lacks";
#endif
}

}  // namespace
}  // namespace game::test
