#pragma once
// Writes a settings store once at the end of every frame, so that the sets of one frame (a run's end sets
// a dozen keys) cost one write, and a crash loses at most the frame it happened in.

#include "engine/object/system.h"
#include "engine/platform/settings_store.h"

namespace engine {

class SettingsFlush : public System {
public:
    explicit SettingsFlush(SettingsStore& store) : store_(store) {}
    void endFrame(World&) override { store_.flush(); }

private:
    SettingsStore& store_;
};

}  // namespace engine
