#include "game/score/record_banner.h"

#include <string>

#include "game/score/points_counter.h"

namespace game {

void RecordBanner::onEnable() {
    const PointsCounter* p = points.get();
    // until the next reload the in-memory record is the one the run was played against
    record_ = p && p->playTime > PointsCounter::timePlayed;
}

void RecordBanner::lateUpdate() {
    const PointsCounter* p = points.get();
    if (!p) return;
    const float glow = p->bestImage ? p->bestImage->color.a : 0.f;
    if (auto* r = ribbon.get()) r->color.a = glow * ribbonAlpha;
    if (auto* w = words.get()) w->color.a = glow;
    auto* b = best.get();
    if (!b) return;
    if (recordRun()) {
        b->color.a = 0.f;
        return;
    }
    b->color.a = p->textRatioFinal ? p->textRatioFinal->color.a : 1.f;
    if (shownTime_ == PointsCounter::timePlayed && shownKills_ == PointsCounter::zombie) return;
    shownTime_ = PointsCounter::timePlayed;
    shownKills_ = PointsCounter::zombie;
    // the record the run was played against, written once per change
    b->setText("Best run: " + std::to_string(shownTime_) + " s, " + std::to_string(shownKills_) +
               (shownKills_ == 1 ? " zombie" : " zombies"));
}

}  // namespace game
