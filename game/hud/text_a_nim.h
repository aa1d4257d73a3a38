#pragma once
// Removes its short-lived text object one second after it shows (the copies of a pop-up message).

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"

namespace game {

class TextANim : public engine::ComponentOf<TextANim> {
public:
    /// the message label; nothing reads it
    engine::Ref<engine::TextLabel> txt;

    void onStart() override;
};

}  // namespace game
