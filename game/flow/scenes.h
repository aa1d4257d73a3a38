#pragma once
// Switches between the start, game and training screens behind a full-screen fade, cross-fading the two
// music loops. Deciding when to switch belongs to the manager and the training control.

#include "engine/audio/audio_source.h"
#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"

namespace game {

class CorvanAddOns;
class Timer;
class Flickering;

class Scenes : public engine::ComponentOf<Scenes> {
public:
    static inline Scenes* ins = nullptr;

    engine::Ref<CorvanAddOns> addOns;
    /// full-screen image of every fade, drawn above the screens
    engine::Ref<engine::Image> imageBlackOutStart;
    /// tilt hint, drawn above the fade
    engine::Ref<engine::Image> PhoneTilt;
    engine::Ref<engine::Image> CarPng;
    /// music of the start and training screens
    engine::Ref<engine::AudioSource> audioStart;
    /// music of the game screen
    engine::Ref<engine::AudioSource> audioGame;
    /// played when a game begins
    engine::Ref<engine::AudioSource> SlapSound;
    engine::ObjectRef startSceneObj;
    engine::ObjectRef gameSceneObj;
    engine::ObjectRef traningObj;
    engine::Ref<Timer> timer;
    /// true until the player has begun a game on this device
    bool firstTime = true;
    /// games begun since the program started; not stored
    int gamenumber = 0;
    /// a first-time hint marker; nothing reads it
    engine::Ref<Flickering> firstTimeUi;

    void onCreate() override;
    void onStart() override;
    void onDestroy() override;

    /// Plays the start sound and switches to the game screen; the countdown starts 3.33 s later.
    void gameScene();
    /// Switches to the training screen.
    void TrainingSeason();
    /// Switches back to the start screen.
    void loadGameOver();
    /// Switches from the training screen back to the start screen (the player left the training).
    void leaveTraining();
    /// A switch's fade covers the screen now.
    bool switching() const { return covering_ > 0; }
    /// Records that the player has played at least once.
    void updateFirstTime();

private:
    /// While one lives, the fade takes every press, so that no control under it can be hit.
    class FadeCover {
    public:
        explicit FadeCover(Scenes& scenes);
        ~FadeCover();
        FadeCover(const FadeCover&) = delete;
        FadeCover& operator=(const FadeCover&) = delete;

    private:
        Scenes& scenes_;
    };

    engine::Routine _gameScene();
    engine::Routine _trainingSeason();
    engine::Routine _gameOverScene();
    engine::Routine _leaveTraining();
    void showScreens(bool start, bool game, bool training);
    void blockPresses();

    /// switches whose fade covers the screen now
    int covering_ = 0;
};

}  // namespace game
