#include "app/runners/run_quit.h"

#include "engine/object/object.h"
#include "game/flow/manager.h"
#include "game/vehicle/car_controller.h"

namespace app {

bool runInProgress(const content::SceneRefs& refs) {
    const engine::Object* screen = refs.gameScreen.get();
    const game::Manager* manager = refs.manager.get();
    const game::CarController* car = refs.car.get();
    return screen && screen->activeInHierarchy() && manager && !manager->sceneChanging && car &&
           !car->runEnded();
}

void quitRun(const content::SceneRefs& refs) {
    if (!runInProgress(refs)) return;
    refs.manager->gameOver(true);
}

}  // namespace app
