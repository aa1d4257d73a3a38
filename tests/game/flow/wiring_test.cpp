// The built-in scene's components check what they cannot work without once, as they start: a scene that
// left one of those references out stops at that moment with a line naming it, not later in play. The
// check's stop is seen in this process (tests/engine/core/assert_stop.h), so the browser build runs it too.

#include <gtest/gtest.h>

#include <string>

#include "content/scene.h"
#include "engine/object/world.h"
#include "engine/physics/physics_world.h"
#include "game/flow/manager.h"
#include "game/flow/scenes.h"
#include "game/flow/training_system.h"
#include "game/hud/ui_stuff.h"
#include "game/score/timer.h"
#include "tests/engine/core/assert_stop.h"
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

const Missing kMissing[] = {
    {"TheRunsEnd", [](content::SceneRefs& r) { r.timer->fuelRanOut = nullptr; }, "(fuelRanOut)"},
    {"TheAdvertNotice", [](content::SceneRefs& r) { r.manager->txtAd = nullptr; }, "(txtAd)"},
    {"TheStartSound", [](content::SceneRefs& r) { r.scenes->SlapSound = nullptr; }, "(SlapSound)"},
    {"TheMessagesTweens", [](content::SceneRefs& r) { r.ui->trans = nullptr; }, "(trans)"},
    // the training checks its wiring when its screen first shows (as the screen flow's swap shows it;
    // a stop thrown inside a timed routine would end the program, as a routine's exceptions do)
    {"TheTrainingsCarSpot",
     [](content::SceneRefs& r) {
         r.training->carSpot = nullptr;
         r.scenes->traningObj->setActive(true);
     },
     "(ground, carSpot)"},
};

TEST(RequiredWiring, AMissingReferenceStopsTheSceneWhenItStartsNamingIt) {
    for (const Missing& m : kMissing) {
        SCOPED_TRACE(m.what);
        engine::test::AssertsThrow asserts;
        std::string stopped;
        Services services;
        resetProgramState();
        engine::World world;
        engine::PhysicsWorld physics{world};
        content::SceneRefs refs = content::buildScene(world);
        try {
            m.leaveOut(refs);
            for (int i = 0; i < framesFor(2.0); ++i) world.step(kDt);
        } catch (const engine::test::AssertStop& stop) {
            stopped = stop.message;
        }
        EXPECT_NE(stopped.find(m.message), std::string::npos) << "stopped with: '" << stopped << "'";
    }
}

}  // namespace
}  // namespace game::test
