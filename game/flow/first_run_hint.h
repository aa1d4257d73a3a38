#pragma once
// The words under the first-run picture of the controls: on a phone, the tilt picture with a line about
// tilting; on a desktop, the keys instead (the tilt picture is kept off the screen there). The words
// take the picture's fade.

#include <string>

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"

namespace game {

class FirstRunHint : public engine::ComponentOf<FirstRunHint> {
public:
    // Scene references.
    /// the tilt picture the screen flow fades in and out
    engine::Ref<engine::Image> tiltPicture;
    engine::Ref<engine::TextLabel> words;
    std::string phoneText, desktopText;

    void lateUpdate() override;

private:
    bool shown_ = false;
};

}  // namespace game
