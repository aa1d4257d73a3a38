/*
 * Runs every screen switch as a routine of the same shape: a FadeCover blocks presses, the
 * full-screen image fades to black, the screens and music volumes change under it, and the image
 * fades back. The public methods only start the routine, so the screens have not changed yet when
 * they return. Fades run on TransformAnimations beside the routine, which keeps time by its own
 * waits; a wait before a swap must last at least kFadeIn, or the swap shows. The routines use the
 * scene references unchecked and rely on onStart having asserted them.
 */
#include "game/flow/scenes.h"

#include "engine/core/assert.h"
#include "engine/object/object.h"
#include "engine/platform/settings_store.h"
#include "game/ads/corvan_add_ons.h"
#include "game/anim/transform_animations.h"
#include "game/score/timer.h"

namespace game {
namespace {

// Only the key's presence counts: onCreate asks hasKey and never reads the number stored.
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

// Each clear colour keeps the RGB of its opaque partner, so a fade changes alpha alone and the
// picture does not shift in tint on the way.
const engine::Color kBlack{0, 0, 0, 1};
const engine::Color kClear{0, 0, 0, 0};
const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kWhiteClear{1, 1, 1, 0};

// Starts the fade and returns at once. With no TransformAnimations the colour stays as it is, yet
// the switch still runs through on its waits.
void fade(engine::Image& image, engine::Color to, float seconds) {
    if (TransformAnimations::ins) TransformAnimations::ins->changeColor(image, to, seconds, "l", 0.f);
}

void fadeVolume(engine::AudioSource& source, float to, float seconds) {
    if (TransformAnimations::ins) TransformAnimations::ins->volumeChange(source, to, seconds, "l", 0.f);
}

}  // namespace

void Scenes::onCreate() {
    ins = this;
    if (engine::settings().hasKey(kFirstTimeKey)) firstTime = false;
}

// The check keeps a later instance that has already taken over ins from being cleared by the old
// one's end.
void Scenes::onDestroy() {
    if (ins == this) ins = nullptr;
}

void Scenes::onStart() {
    ENGINE_ASSERT(addOns, "the screen flow needs the advert hooks (addOns)");
    ENGINE_ASSERT(imageBlackOutStart, "the screen flow needs its fade (imageBlackOutStart)");
    ENGINE_ASSERT(PhoneTilt && CarPng, "the screen flow needs the tilt hint's pictures (PhoneTilt, CarPng)");
    ENGINE_ASSERT(audioStart && audioGame, "the screen flow needs both music loops (audioStart, audioGame)");
    ENGINE_ASSERT(SlapSound, "the screen flow needs the start sound (SlapSound)");
    ENGINE_ASSERT(startSceneObj && gameSceneObj && traningObj,
                  "the screen flow needs its three screens (startSceneObj, gameSceneObj, traningObj)");
    ENGINE_ASSERT(timer, "the screen flow needs the fuel countdown (timer)");
    showScreens(true, false, false);
}

// Sets all three screens; a switch that calls setActive itself leaves the third as it was.
void Scenes::showScreens(bool start, bool game, bool training) {
    startSceneObj->setActive(start);
    gameSceneObj->setActive(game);
    traningObj->setActive(training);
}

// A count rather than a flag, so overlapping switches work: with two covers alive, the end of one
// takes covering_ from 2 to 1 and presses stay blocked until the other ends.
Scenes::FadeCover::FadeCover(Scenes& scenes) : scenes_(scenes) {
    ++scenes_.covering_;
    scenes_.blockPresses();
}

// Runs when the routine finishes and also when its frame is destroyed at a wait, as the cover is a
// local there; a switch cut short thus still gives presses back.
Scenes::FadeCover::~FadeCover() {
    --scenes_.covering_;
    scenes_.blockPresses();
}

void Scenes::blockPresses() {
    // also when a switch is cut short on the way out of the scene, when the fade may be gone first
    if (auto* fade = imageBlackOutStart.get()) fade->raycastTarget = covering_ > 0;
}

// The sound's object is activated before play because _gameOverScene deactivates it.
void Scenes::gameScene() {
    SlapSound->object().setActive(true);
    SlapSound->play();
    startRoutine("_gameScene", _gameScene());
}

// Black is full at 0.33 s, the screens swap at 2.33 s and the view is clear at 3.33 s, which
// leaves the tilt hint about 2 s on black. The fuel is shown at the swap, before the screen
// becomes visible, but the countdown starts only after the last wait, so the fade costs the player
// no time.
engine::Routine Scenes::_gameScene() {
    FadeCover cover(*this);
    ++gamenumber;
    PhoneTilt->object().setActive(true);
    addOns->ReportSceneLoaded(gamenumber);
    fade(*PhoneTilt, kWhite, kFadeIn);
    fade(*CarPng, kWhite, kFadeIn);
    fade(*imageBlackOutStart, kBlack, kFadeIn);
    fadeVolume(*audioStart, 0.f, kFadeIn);
    co_await engine::wait(kGameSwap);

    audioGame->volume = kGameMusicVolume;
    showScreens(false, true, false);
    timer->showStartFuel();
    updateFirstTime();
    fade(*imageBlackOutStart, kClear, kFadeOutSlow);
    fade(*PhoneTilt, kWhiteClear, kFadeOutSlow);
    fade(*CarPng, kWhiteClear, kFadeOutSlow);
    co_await engine::wait(kFadeOutSlow);

    PhoneTilt->object().setActive(false);
    timer->StartTheTimer();
}

void Scenes::TrainingSeason() {
    startRoutine("_trainingSeason", _trainingSeason());
}

// The swap comes at 1 s, about 0.67 s after black is full. firstTime is left alone, so training by
// itself does not count as a game begun.
engine::Routine Scenes::_trainingSeason() {
    FadeCover cover(*this);
    fade(*imageBlackOutStart, kBlack, kFadeIn);
    fadeVolume(*audioStart, 0.f, kFadeIn);
    co_await engine::wait(kTrainingSwap);

    audioGame->volume = kGameMusicVolume;
    startSceneObj->setActive(false);
    traningObj->setActive(true);
    fade(*imageBlackOutStart, kClear, kFadeOutSlow);
    co_await engine::wait(kFadeOutSlow);
}

void Scenes::loadGameOver() {
    startRoutine("_gameOverScene", _gameOverScene());
}

// Waits exactly the fade's length, so the swap falls as black completes and the whole switch takes
// 0.66 s.
engine::Routine Scenes::_gameOverScene() {
    FadeCover cover(*this);
    SlapSound->object().setActive(false);
    fade(*imageBlackOutStart, kBlack, kFadeIn);
    fadeVolume(*audioGame, 0.f, kFadeIn);
    co_await engine::wait(kFadeIn);

    audioStart->volume = 1.f;
    startSceneObj->setActive(true);
    gameSceneObj->setActive(false);
    fade(*imageBlackOutStart, kClear, kFadeOutFast);
    co_await engine::wait(kFadeOutFast);
}

void Scenes::leaveTraining() {
    startRoutine("_leaveTraining", _leaveTraining());
}

// Unlike _gameOverScene, this also hides the training screen. While its cover lives switching() is
// true, which makes TrainingSystem::canQuit refuse a second Quit.
engine::Routine Scenes::_leaveTraining() {
    FadeCover cover(*this);
    fade(*imageBlackOutStart, kBlack, kFadeIn);
    fadeVolume(*audioGame, 0.f, kFadeIn);
    co_await engine::wait(kFadeIn);

    audioStart->volume = 1.f;
    showScreens(true, false, false);
    fade(*imageBlackOutStart, kClear, kFadeOutFast);
    co_await engine::wait(kFadeOutFast);
}

// Called at the swap of every game; repeats just store the same value again.
void Scenes::updateFirstTime() {
    engine::settings().setInt(kFirstTimeKey, 1);
    firstTime = false;
}

}  // namespace game
