#pragma once
// The run's own score on the HUD, beside the fuel: zombies killed so far and the time played, written
// only when a figure changes.

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"

namespace game {

class PointsCounter;
class Timer;

class HudStats : public engine::ComponentOf<HudStats> {
public:
    // Scene references.
    engine::Ref<PointsCounter> points;
    engine::Ref<Timer> timer;
    engine::Ref<engine::TextLabel> label;

    void lateUpdate() override;

private:
    int shownKills_ = -1, shownSeconds_ = -1;
};

}  // namespace game
