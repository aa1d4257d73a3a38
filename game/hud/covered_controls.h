#pragma once
// The controls a panel covers while it is open: they take no press (the panel is over them) and the list
// of pressable controls leaves them out; uncovered, they are as they were.

#include <vector>

#include "engine/object/object.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"

namespace game {

class CoveredControls {
public:
    /// Covers every control below `screen` but those below `panel`.
    void cover(engine::Object& screen, const engine::Object& panel);
    void uncover();

private:
    void coverBelow(engine::Object& o);

    std::vector<engine::Ref<engine::Button>> buttons_;
    std::vector<engine::Ref<engine::Slider>> sliders_;
};

}  // namespace game
