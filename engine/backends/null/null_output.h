#pragma once
// Stands in for the renderer and the sound output when nothing is drawn or heard: a headless run keeps the
// frame loop's shape (present, end of frame) and can tell how many frames it would have shown.

#include <cstdint>

#include "engine/object/system.h"

namespace engine {

class NullOutput : public System {
public:
    void present(World&) override { ++framesPresented_; }
    uint64_t framesPresented() const { return framesPresented_; }

private:
    uint64_t framesPresented_ = 0;
};

}  // namespace engine
