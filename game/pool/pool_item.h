#pragma once
// The record on every pooled sample and copy: its kind, whether it is free, and the give-back calls a
// user makes on the copy itself.

#include <cstdint>
#include <string>

#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"

namespace game {

class poolItem : public engine::ComponentOf<poolItem> {
public:
    /// true while the copy waits in the pool's free list
    bool inPool = false;
    /// the pool id, compared as a whole, case-sensitive string
    std::string id;
    /// on a sample: how many copies the pool makes of it at start-up
    int32_t numberOfObjs = 0;
    /// this copy's own record, handed to the pool by the give-backs
    engine::Ref<poolItem> poolitem;

    void onCreate() override;

    /// Back to the pool at once.
    void resetSelf();
    /// Back to the pool after `time` seconds of scaled time; a deactivation first cancels it.
    void resetSelf(float time);

private:
    engine::Routine _resetSelf(float time);
};

}  // namespace game
