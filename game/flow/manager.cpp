#include "game/flow/manager.h"

#include "engine/core/assert.h"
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

void Manager::onStart() {
    ENGINE_ASSERT(controllerCanvas, "the run needs the in-game controls (controllerCanvas)");
    ENGINE_ASSERT(scene, "the run needs the screen flow (scene)");
    ENGINE_ASSERT(ads, "the run needs the advert hooks (ads)");
    ENGINE_ASSERT(pointsStart, "the run needs the points counter (pointsStart)");
    ENGINE_ASSERT(countdown, "the run needs the fuel countdown (countdown)");
    ENGINE_ASSERT(txtAd, "the run needs the advert notice (txtAd)");
}

void Manager::onDestroy() {
    if (ins == this) ins = nullptr;
}

void Manager::StartGame() {
    if (sceneChanging) return;
    sceneChanging = true;
    scene->gameScene();
    startRoutine("_GameAction", _GameAction());
}

engine::Routine Manager::_GameAction() {
    controllerCanvas->setActive(true);
    co_await engine::wait(kSetupDelay);
    pointsStart->clearRunCounts();
    // a crash before the countdown starts must not save the last run's play time
    countdown->playedTimeShow = 0;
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
    countdown->StopTheTimer();
    call(carStopDriving);
    if (PointsCounter::ins) PointsCounter::ins->saveData();
    controllerCanvas->setActive(false);
    call(carGameOver);
    startRoutine("_GameOverAction", _GameOverAction(timer));
}

engine::Routine Manager::_GameOverAction(bool timer) {
    if (!timer) co_await engine::wait(gameoverdelay);
    pointsStart->showdata();
    co_await engine::wait(gameoverdelay);

    if (ads->IfVideoAvailable()) {
        pointsStart->HideData();
        engine::TextLabel& notice = *txtAd;
        notice.object().setActive(true);
        notice.color.a = 0.f;
        engine::Color shown = notice.color;
        shown.a = 1.f;
        if (TransformAnimations::ins)
            TransformAnimations::ins->changeColor(notice, shown, kNoticeFade, "l", 0.f);
        co_await engine::wait(gameoverdelay * 0.5f);
        ads->showAd();
    }
    hideNotice(*txtAd);

    sceneChanging = false;
    scene->loadGameOver();
    pointsStart->loadData();
}

}  // namespace game
