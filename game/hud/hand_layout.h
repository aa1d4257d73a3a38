#pragma once
// The left-handed layout (the settings panel's LEFT-HANDED): the fire controls and the gear buttons
// change sides, each mirrored across the screen's middle as it was laid out (its anchors, pivot and
// offset), so that whatever layout the screens are given the left hand gets its mirror image.

#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/ui_rect.h"

namespace game {

/// int, 0 (the default) or 1
inline constexpr const char* kLeftHandedKey = "LeftHanded";

class HandLayout : public engine::ComponentOf<HandLayout> {
public:
    /// names of the controls that change sides, found anywhere below this object
    std::vector<std::string> mirrored;

    void onStart() override;
    /// Follows the stored setting, which the settings panel (or anything else) may change at any moment.
    void update() override;

    /// The rect mirrored across the parent's vertical middle.
    static engine::UiRect mirror(const engine::UiRect& r);

private:
    void collect(engine::Object& o);
    void apply(bool leftHanded);

    struct Laid {
        engine::Ref<engine::UiRect> rect;
        engine::UiRect designed;
    };
    std::vector<Laid> laid_;
    bool leftHanded_ = false;
};

}  // namespace game
