#pragma once
// Pop-up messages over the game screen, and the store pages behind the "more games" and "rate" buttons.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"

namespace game {

class TransformAnimations;

class UiStuff : public engine::ComponentOf<UiStuff> {
public:
    static inline UiStuff* ins = nullptr;

    /// the tween component the message fades run on
    engine::Ref<TransformAnimations> trans;
    /// template message, inactive; carries a TextANim that removes each copy
    engine::Ref<engine::TextLabel> txtSample;
    /// store identifiers of other games
    std::vector<std::string> gameLinks;

    void onCreate() override { ins = this; }
    void onDestroy() override;

    /// Shows msg in cl (its alpha ignored) at the template's place, fading out over one second.
    void ShowMessage(const std::string& msg, engine::Color cl);
    /// Opens the store page of one of gameLinks, chosen at random.
    void More();
    /// Opens this game's store page.
    void RateUs();
};

}  // namespace game
