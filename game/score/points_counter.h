#pragma once
// The run's counters (kills, head shots, play time), the stored record of the longest run, the record
// labels of the start screen and the end-of-run count-up.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"

namespace game {

class Timer;

class PointsCounter : public engine::ComponentOf<PointsCounter> {
public:
    static inline PointsCounter* ins = nullptr;
    /// kills of the stored record, as loaded (1 in place of 0)
    static inline int zombie = 0;
    /// seconds of the stored record, as loaded (1 in place of 0): the time a run must beat
    static inline int timePlayed = 0;

    engine::Ref<Timer> timer;
    /// seconds per kill of the stored record
    float ratio = 0;

private:
    int zombieG = 0;

public:
    /// seconds of play of the finished run
    int playTime = 0;
    engine::Ref<engine::TextLabel> textZombie, textTime, textratio;
    engine::Ref<engine::TextLabel> textHeadFinal, textZombieFinal, textTimeFinal, textRatioFinal;
    /// what the time label counts up in, before a record turns it green: black by default, for a light
    /// card; a scene with a dark card gives white
    engine::Color timeFinalColor{0, 0, 0, 0};
    engine::Ref<engine::Image> bestImage;
    engine::ObjectRef finalCount;
    int headshots = 0;
    engine::Ref<engine::AudioSource> audioS;
    std::shared_ptr<const engine::AudioClip> counting;
    std::shared_ptr<const engine::AudioClip> finalCountAudio;

    void onCreate() override;
    void onDestroy() override;

    /// Clears the run's counters and reloads and shows the stored record.
    void loadData();
    void incrimentZombie() { ++zombieG; }
    /// A run begins with no kills: the training run and the car rolling behind the start screen kill too.
    void clearRunCounts() {
        zombieG = 0;
        headshots = 0;
    }
    void IncrimentHeadShot() { ++headshots; }
    /// Misses are not counted.
    void incrimentMissed() {}
    /// Takes the run's play time from the timer and stores the run when it beats the record.
    void saveData();
    /// Starts the count-up of the finished run.
    void showdata();
    /// Fades the four figures of the end-of-run overlay out.
    void HideData();

    /// Kills of the run so far.
    int zombieCount() const { return zombieG; }

private:
    /// What the count-up shows, taken when it starts: the next run's loadData may clear the counters
    /// and raise the record before a long count-up is over.
    struct RunFigures {
        int playTime;
        int kills;
        int headshots;
        int recordTime;
    };

    engine::Routine _showdataIE(RunFigures run);
    /// The count-up's end: the run's own figures, the average and, on a record, the jingle and the glow.
    void showFinal(const RunFigures& run);

    /// the figures of the count-up running or last run
    RunFigures counted_{};
    engine::Routine _ResetFinalPointer();
};

}  // namespace game
