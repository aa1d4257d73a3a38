#include "game/flow/scenes.h"

#include "engine/object/object.h"
#include "engine/platform/settings_store.h"
#include "game/ads/corvan_add_ons.h"
#include "game/anim/transform_animations.h"
#include "game/score/timer.h"

namespace game {
namespace {

constexpr const char* kFirstTimeKey = "FirstTime";

/// seconds of the fade to black
constexpr float kFadeIn = 0.33f;
/// seconds from gameScene to the swap of the screens, under the black
constexpr float kGameSwap = 2.33f;
/// seconds from TrainingSeason to the swap of the screens
constexpr float kTrainingSwap = 1.f;
/// seconds of the fade back from black into the game or training screen
constexpr float kFadeOutSlow = 1.f;
/// seconds of the fade back from black into the start screen
constexpr float kFadeOutFast = 0.33f;
/// volume of the game music on the game and training screens, 0..1
constexpr float kGameMusicVolume = 0.65f;

const engine::Color kBlack{0, 0, 0, 1};
const engine::Color kClear{0, 0, 0, 0};
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kWhiteClear{1, 1, 1, 0};

void fade(const engine::Ref<engine::Image>& image, engine::Color to, float seconds) {
    if (auto* i = image.get(); i && TransformAnimations::ins)
        TransformAnimations::ins->changeColor(*i, to, seconds, "l", 0.f);
}

void fadeVolume(const engine::Ref<engine::AudioSource>& source, float to, float seconds) {
    if (auto* s = source.get(); s && TransformAnimations::ins)
        TransformAnimations::ins->volumeChange(*s, to, seconds, "l", 0.f);
}

void setVolume(const engine::Ref<engine::AudioSource>& source, float volume) {
    if (auto* s = source.get()) s->volume = volume;
}

void setActive(const engine::ObjectRef& object, bool active) {
    if (auto* o = object.get()) o->setActive(active);
}

}  // namespace

void Scenes::onCreate() {
    ins = this;
    if (engine::settings().hasKey(kFirstTimeKey)) firstTime = false;
}

void Scenes::onDestroy() {
    if (ins == this) ins = nullptr;
}

void Scenes::onStart() {
    showScreens(true, false, false);
}

void Scenes::showScreens(bool start, bool game, bool training) {
    setActive(startSceneObj, start);
    setActive(gameSceneObj, game);
    setActive(traningObj, training);
}

Scenes::FadeCover::FadeCover(Scenes& scenes) : scenes_(scenes) {
    ++scenes_.covering_;
    scenes_.blockPresses();
}

Scenes::FadeCover::~FadeCover() {
    --scenes_.covering_;
    scenes_.blockPresses();
}

void Scenes::blockPresses() {
    if (auto* fade = imageBlackOutStart.get()) fade->raycastTarget = covering_ > 0;
}

void Scenes::gameScene() {
    if (auto* slap = SlapSound.get()) {
        slap->object().setActive(true);
        slap->play();
    }
    startRoutine("_gameScene", _gameScene());
}

engine::Routine Scenes::_gameScene() {
    FadeCover cover(*this);
    ++gamenumber;
    if (auto* hint = PhoneTilt.get()) hint->object().setActive(true);
    if (auto* hooks = addOns.get()) hooks->ReportSceneLoaded(gamenumber);
    fade(PhoneTilt, kWhite, kFadeIn);
    fade(CarPng, kWhite, kFadeIn);
    fade(imageBlackOutStart, kBlack, kFadeIn);
    fadeVolume(audioStart, 0.f, kFadeIn);
    co_await engine::wait(kGameSwap);

    setVolume(audioGame, kGameMusicVolume);
    showScreens(false, true, false);
    if (auto* countdown = timer.get()) countdown->showStartFuel();
    updateFirstTime();
    fade(imageBlackOutStart, kClear, kFadeOutSlow);
    fade(PhoneTilt, kWhiteClear, kFadeOutSlow);
    fade(CarPng, kWhiteClear, kFadeOutSlow);
    co_await engine::wait(kFadeOutSlow);

    if (auto* hint = PhoneTilt.get()) hint->object().setActive(false);
    if (auto* countdown = timer.get()) countdown->StartTheTimer();
}

void Scenes::TrainingSeason() {
    startRoutine("_trainingSeason", _trainingSeason());
}

engine::Routine Scenes::_trainingSeason() {
    FadeCover cover(*this);
    fade(imageBlackOutStart, kBlack, kFadeIn);
    fadeVolume(audioStart, 0.f, kFadeIn);
    co_await engine::wait(kTrainingSwap);

    setVolume(audioGame, kGameMusicVolume);
    setActive(startSceneObj, false);
    setActive(traningObj, true);
    fade(imageBlackOutStart, kClear, kFadeOutSlow);
    co_await engine::wait(kFadeOutSlow);
}

void Scenes::loadGameOver() {
    startRoutine("_gameOverScene", _gameOverScene());
}

engine::Routine Scenes::_gameOverScene() {
    FadeCover cover(*this);
    if (auto* slap = SlapSound.get()) slap->object().setActive(false);
    fade(imageBlackOutStart, kBlack, kFadeIn);
    fadeVolume(audioGame, 0.f, kFadeIn);
    co_await engine::wait(kFadeIn);

    setVolume(audioStart, 1.f);
    setActive(startSceneObj, true);
    setActive(gameSceneObj, false);
    fade(imageBlackOutStart, kClear, kFadeOutFast);
    co_await engine::wait(kFadeOutFast);
}

void Scenes::updateFirstTime() {
    engine::settings().setInt(kFirstTimeKey, 1);
    firstTime = false;
}

}  // namespace game
