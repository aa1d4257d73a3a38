#include "game/score/points_counter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/step_pace.h"
#include "engine/object/object.h"
#include "engine/platform/settings_store.h"
#include "game/anim/transform_animations.h"
#include "game/score/number_format.h"
#include "game/score/timer.h"

namespace game {
namespace {

// The stored record is found under these two names; with other names an existing record would no
// longer be read.
constexpr const char* kZombieKey = "Zombie";
constexpr const char* kTimeKey = "Time";

/// seconds of the fades of the overlay's figures
constexpr float kFigureFade = 0.2f;
/// seconds of the record image's and time label's glow
constexpr float kRecordFade = 0.33f;
/// 0..1
constexpr float kCountingVolume = 0.25f;
constexpr float kRecordVolume = 0.33f;
/// seconds after loadData before the overlay is hidden
constexpr float kOverlayHideDelay = 1.f;
/// the most steps a count-up takes (3 s at 60 Hz): a longer run counts in larger steps, so that its own
/// figures and the record mark show well before the end sequence reloads the record
constexpr int kMostSteps = 180;
/// bytes of the longest text a score label shows ("Avg.(per zommbie kill time): 123456.78sec" and room
/// to spare), kept by every label so that the count-up allocates nothing
constexpr std::size_t kLabelRoom = 64;

engine::Color withAlpha(engine::Color c, float a) {
    c.a = a;
    return c;
}

// Without a label or the tween component nothing happens, and the label keeps the colour it has.
void fadeTo(engine::TextLabel* label, engine::Color target, float seconds) {
    if (label && TransformAnimations::ins)
        TransformAnimations::ins->changeColor(*label, target, seconds, "l", 0.f);
}

/// Shows the parts one after the other, cut at kLabelRoom bytes.
void setText(const engine::Ref<engine::TextLabel>& label, std::initializer_list<std::string_view> parts) {
    auto* l = label.get();
    if (!l) return;
    char text[kLabelRoom];
    std::size_t size = 0;
    for (std::string_view part : parts) {
        // Each part gets at most the room still left, so size cannot pass kLabelRoom; once the
        // buffer is full, later parts add nothing.
        const std::size_t n = std::min(part.size(), sizeof text - size);
        std::memcpy(text + size, part.data(), n);
        size += n;
    }
    l->setText({text, size});
}

/// Shows prefix and then value.
void setCount(const engine::Ref<engine::TextLabel>& label, std::string_view prefix, int value) {
    char digits[16];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    setText(label, {prefix, {digits, ec == std::errc() ? end : digits}});
}

}  // namespace

void PointsCounter::onCreate() {
    ins = this;
    for (const auto* label : {&textZombie, &textTime, &textratio, &textHeadFinal, &textZombieFinal,
                              &textTimeFinal, &textRatioFinal})
        if (auto* l = label->get()) l->reserveText(kLabelRoom);
    loadData();
}

void PointsCounter::onDestroy() {
    if (ins == this) ins = nullptr;
}

void PointsCounter::loadData() {
    // A count-up cut short (an end sequence shorter than the count) still shows the run's own figures
    // and record mark, at once.
    if (isRoutineRunning("_showdataIE")) {
        stopRoutine("_showdataIE");
        showFinal(counted_);
    }
    headshots = 0;
    startRoutine("_ResetFinalPointer", _ResetFinalPointer());
    auto& store = engine::settings();
    if (store.hasKey(kZombieKey)) zombie = store.getInt(kZombieKey);
    if (store.hasKey(kTimeKey)) timePlayed = store.getInt(kTimeKey);
    setCount(textZombie, "Zombies: ", zombie);
    setCount(textTime, "Time: ", timePlayed);
    if (zombie == 0) zombie = 1;
    if (timePlayed == 0) timePlayed = 1;
    ratio = static_cast<float>(timePlayed) / static_cast<float>(zombie);
    setText(textratio, {"Avg.: ", formatUpToTwoDecimals(ratio), "s"});
    zombieG = 0;
}

engine::Routine PointsCounter::_ResetFinalPointer() {
    co_await engine::wait(kOverlayHideDelay);
    if (auto* overlay = finalCount.get()) overlay->setActive(false);
    if (auto* image = bestImage.get()) image->color = {0, 0, 0, 0};
}

void PointsCounter::saveData() {
    if (auto* t = timer.get()) playTime = t->playedTimeShow;
    // An equal time keeps the old record: against 120 seconds a run of 120 is not stored, one of
    // 121 is.
    if (playTime <= timePlayed) {
        engine::log::info("Called but not catched");
        return;
    }
    auto& store = engine::settings();
    // The kills go with the longest run and may be fewer than the old record's. zombie and
    // timePlayed keep the old record until the next loadData, so the count-up can still compare
    // with it.
    store.setInt(kZombieKey, zombieG);
    store.setInt(kTimeKey, playTime);
}

void PointsCounter::showdata() {
    startRoutine("_showdataIE", _showdataIE({playTime, zombieG, headshots, timePlayed}));
}

void PointsCounter::HideData() {
    for (auto* label :
         {textZombieFinal.get(), textHeadFinal.get(), textTimeFinal.get(), textRatioFinal.get()})
        if (label) fadeTo(label, withAlpha(label->color, 0.f), kFigureFade);
}

engine::Routine PointsCounter::_showdataIE(RunFigures run) {
    if (auto* source = audioS.get()) {
        source->clip = counting;
        source->loop = true;
        source->volume = kCountingVolume;
        source->play();
    }
    if (auto* overlay = finalCount.get()) overlay->setActive(true);
    // the record star is this run's to light
    if (auto* image = bestImage.get()) image->color = {0, 0, 0, 0};
    setText(textRatioFinal, {});
    if (auto* l = textZombieFinal.get()) l->color.a = 0.f;
    if (auto* l = textHeadFinal.get()) l->color.a = 0.f;
    if (auto* l = textTimeFinal.get()) l->color = withAlpha(timeFinalColor, 0.f);
    for (auto* label :
         {textZombieFinal.get(), textHeadFinal.get(), textTimeFinal.get(), textRatioFinal.get()})
        if (label) fadeTo(label, withAlpha(label->color, 1.f), kFigureFade);
    setText(textZombieFinal, {"Zombie: 0"});
    setText(textHeadFinal, {"Head Shots: 0"});
    setText(textTimeFinal, {"Time played: 0"});

    counted_ = run;
    int shownTime = 0, shownKills = 0, shownHeads = 0;
    // one more a step, or as many more as keep a long run's count within kMostSteps
    const int64_t most = std::max<int64_t>({run.playTime, run.kills, 0});
    const int64_t stride = most > kMostSteps ? (most + kMostSteps - 1) / kMostSteps : 1;
    const int64_t steps = (most + stride - 1) / stride;
    const auto counted = [stride](int shown, int64_t taken, int final) {
        return static_cast<int>(std::min<int64_t>(shown + taken * stride, final));
    };
    // a step every 60th of a second of real time, several in a long frame
    engine::StepPace pace(time().realTime());
    for (int64_t step = 0; step < steps;) {
        co_await engine::nextFrame();
        const int due = pace.take(time().realTime());
        if (due <= 0) continue;
        const int64_t taken = std::min<int64_t>(due, steps - step);
        step += taken;
        const int seconds = counted(shownTime, taken, run.playTime);
        const int kills = counted(shownKills, taken, run.kills);
        const int heads = counted(shownHeads, taken, run.headshots);
        if (seconds != shownTime) setCount(textTimeFinal, "Time played: ", shownTime = seconds);
        if (kills != shownKills) setCount(textZombieFinal, "Zombie: ", shownKills = kills);
        if (heads != shownHeads) setCount(textHeadFinal, "Head Shots: ", shownHeads = heads);
    }
    showFinal(run);
}

void PointsCounter::showFinal(const RunFigures& run) {
    setText(textTimeFinal, {"Time played: ", formatWholeNumber(run.playTime)});
    setCount(textZombieFinal, "Zombie: ", run.kills);
    setCount(textHeadFinal, "Head Shots: ", run.headshots);
    const float perKill = static_cast<float>(run.playTime) / static_cast<float>(std::max(run.kills, 1));
    setText(textRatioFinal, {"Avg.(per zommbie kill time): ", formatUpToTwoDecimals(perKill), "sec"});
    if (auto* source = audioS.get()) source->stop();

    if (run.playTime > run.recordTime) {
        if (auto* source = audioS.get()) {
            source->volume = kRecordVolume;
            source->clip = finalCountAudio;
            source->loop = false;
            source->play();
        }
        if (auto* image = bestImage.get(); image && TransformAnimations::ins)
            TransformAnimations::ins->changeColor(*image, engine::Color{1, 1, 1, 1}, kRecordFade, "l", 0.f);
        fadeTo(textTimeFinal.get(), engine::Color{0, 1, 0, 1}, kRecordFade);
    }
}

}  // namespace game
