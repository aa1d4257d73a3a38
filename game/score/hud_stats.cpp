#include "game/score/hud_stats.h"

#include <cstdio>

#include "game/score/points_counter.h"
#include "game/score/timer.h"

namespace game {

void HudStats::lateUpdate() {
    const PointsCounter* p = points.get();
    const Timer* t = timer.get();
    auto* l = label.get();
    if (!p || !t || !l) return;
    const int kills = p->zombieCount(), seconds = t->playedTimeShow;
    if (kills == shownKills_ && seconds == shownSeconds_) return;
    shownKills_ = kills;
    shownSeconds_ = seconds;
    char text[48];
    // short enough to be kept in the label's own room (no allocation when the frame is drawn)
    std::snprintf(text, sizeof text, "Kills %d  %d:%02d", kills, seconds / 60, seconds % 60);
    l->setText(text);
}

}  // namespace game
