#pragma once
// A zombie's miss trigger: notices the car passing a zombie that was never hit. The zombie switches it
// off once hit or dead and on again when it is reset.

#include "engine/core/routine.h"
#include "engine/object/component.h"

namespace game {

class MissedChecker : public engine::ComponentOf<MissedChecker> {
public:
    /// this checker has already reported its miss
    bool missed = false;

    void onTriggerEnter(engine::Collider& other) override;

private:
    /// Clears `missed` after a while; nothing starts it, so each checker reports one miss in its life.
    engine::Routine _missed();
};

}  // namespace game
