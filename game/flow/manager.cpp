#include "game/flow/manager.h"

#include "engine/object/object.h"
#include "game/ads/corvan_add_ons.h"
#include "game/anim/transform_animations.h"
#include "game/flow/scenes.h"
#include "game/score/points_counter.h"
#include "game/score/timer.h"

namespace game {
namespace {

/// seconds from StartGame to the reset of road, gun and car: just after the screens swap under the black
constexpr float kSetupDelay = 2.4f;
/// seconds of the advert notice's fade-in
constexpr float kNoticeFade = 0.33f;

void call(const std::function<void()>& hook) {
    if (hook) hook();
}

void hideNotice(engine::TextLabel& notice) {
    notice.object().setActive(false);
    notice.color.a = 0.f;
}

}  // namespace

void Manager::onDestroy() {
    if (ins == this) ins = nullptr;
}

void Manager::StartGame() {
    if (sceneChanging) return;
    sceneChanging = true;
    if (auto* s = scene.get()) s->gameScene();
    startRoutine("_GameAction", _GameAction());
}

engine::Routine Manager::_GameAction() {
    if (auto* controls = controllerCanvas.get()) controls->setActive(true);
    co_await engine::wait(kSetupDelay);
    if (auto* points = pointsStart.get()) points->clearRunCounts();
    // a crash before the countdown starts must not save the last run's play time
    if (auto* fuel = countdown.get()) fuel->playedTimeShow = 0;
    call(pathIntialSetup);
    call(shoterStartThings);
    call(carIntialSetup);
    sceneChanging = false;
}

void Manager::gameOver(bool timer) {
    if (sceneChanging) return;
    sceneChanging = true;
    // The countdown of the ended run must not end it a second time once sceneChanging clears again (its
    // screen switching off ends it too, but only a third of a second later), nor drain the fuel meanwhile.
    if (auto* fuel = countdown.get()) fuel->StopTheTimer();
    call(carStopDriving);
    if (PointsCounter::ins) PointsCounter::ins->saveData();
    if (auto* controls = controllerCanvas.get()) controls->setActive(false);
    call(carGameOver);
    startRoutine("_GameOverAction", _GameOverAction(timer));
}

engine::Routine Manager::_GameOverAction(bool timer) {
    if (!timer) co_await engine::wait(gameoverdelay);
    if (auto* points = pointsStart.get()) points->showdata();
    co_await engine::wait(gameoverdelay);

    auto* hook = ads.get();
    if (hook && hook->IfVideoAvailable()) {
        if (auto* points = pointsStart.get()) points->HideData();
        if (auto* notice = txtAd.get()) {
            notice->object().setActive(true);
            notice->color.a = 0.f;
            engine::Color shown = notice->color;
            shown.a = 1.f;
            if (TransformAnimations::ins)
                TransformAnimations::ins->changeColor(*notice, shown, kNoticeFade, "l", 0.f);
        }
        co_await engine::wait(gameoverdelay * 0.5f);
        if ((hook = ads.get())) hook->showAd();
    }
    if (auto* notice = txtAd.get()) hideNotice(*notice);

    sceneChanging = false;
    if (auto* s = scene.get()) s->loadGameOver();
    if (auto* points = pointsStart.get()) points->loadData();
}

}  // namespace game
