/*
 * Decides whether there is something to leave and leaves it. Both quitOffered and quitRun rest on
 * the same two tests, so what is offered and what is carried out agree; QuitRequest holds a choice
 * until the next frame begins.
 */
#include "app/runners/run_quit.h"

#include "engine/object/object.h"
#include "engine/object/world.h"
#include "game/flow/manager.h"
#include "game/flow/training_system.h"
#include "game/vehicle/car_controller.h"

namespace app {
namespace {

bool trainingLeavable(const content::SceneRefs& refs) {
    const game::TrainingSystem* training = refs.training.get();
    return training && training->canQuit();
}

}  // namespace

// A missing screen, manager or car counts as no run, which lets quitRun use the manager unchecked.
bool runInProgress(const content::SceneRefs& refs) {
    const engine::Object* screen = refs.gameScreen.get();
    const game::Manager* manager = refs.manager.get();
    const game::CarController* car = refs.car.get();
    return screen && screen->activeInHierarchy() && manager && !manager->sceneChanging && car &&
           !car->runEnded();
}

bool quitOffered(const content::SceneRefs& refs) {
    return runInProgress(refs) || trainingLeavable(refs);
}

// A run in progress goes first; the training is tried only without one.
bool quitRun(const content::SceneRefs& refs) {
    if (runInProgress(refs)) {
        refs.manager->gameOver(true);
        return true;
    }
    if (trainingLeavable(refs)) {
        refs.training->Quit();
        return true;
    }
    return false;
}

void QuitRequest::beginFrame(engine::World& world) {
    if (!pending_) return;
    // Cleared first, so one request is one attempt even when nothing is left to quit.
    pending_ = false;
    // the overlay offered it a moment ago; a run that ended meanwhile leaves nothing to quit
    if (quitRun(refs_) && done_) done_(world.time().realTime());
}

}  // namespace app
