#pragma once
// The end-of-run card's record line: on a run that beats the record a "NEW RECORD" ribbon glows in with
// the record image; on any other run the card shows the stored best beside the run's own figures.

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"

namespace game {

class PointsCounter;

class RecordBanner : public engine::ComponentOf<RecordBanner> {
public:
    // Scene references.
    engine::Ref<PointsCounter> points;
    /// the ribbon and its words; they take the record image's alpha
    engine::Ref<engine::Image> ribbon;
    engine::Ref<engine::TextLabel> words;
    /// the stored best, shown on a run that is not a record; it takes the average line's alpha
    engine::Ref<engine::TextLabel> best;
    /// 0..1, the ribbon's alpha at the record image's full glow
    float ribbonAlpha = 0.95f;

    /// The card shows: whether the run beat its record is settled now, before the record is reloaded.
    void onEnable() override;
    void lateUpdate() override;

    /// True when the finished run beat the record it was played against.
    bool recordRun() const { return record_; }

private:
    bool record_ = false;
    int shownTime_ = -1, shownKills_ = -1;
};

}  // namespace game
