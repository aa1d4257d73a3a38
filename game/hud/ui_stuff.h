#pragma once
// Pop-up messages over the game screen, and the store pages behind the "more games" and "rate" buttons.
//
// A message is a copy of the template label, made beside it. The copies are kept and shown again, hidden
// while unused, so that a kill's message costs no new object: more are made only when more messages show at
// once than ever before.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/routine.h"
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
    void onStart() override;
    void onDisable() override;
    void onDestroy() override;

    /// Shows msg in cl (its alpha ignored) at the template's place, fading out over one second.
    void ShowMessage(std::string_view msg, engine::Color cl);
    /// Opens the store page of one of gameLinks, chosen at random.
    void More();
    /// Opens this game's store page.
    void RateUs();

private:
    /// A hidden copy, made when there is none.
    engine::TextLabel& freeMessage();
    engine::TextLabel& makeMessage();
    void hide(engine::TextLabel& label);
    engine::Routine _fadeMessage(engine::Ref<engine::TextLabel> label, engine::Color to);

    /// copies of the template, shown or hidden
    std::vector<engine::Ref<engine::TextLabel>> messages_;
    /// the text of the message being shown, kept so that its storage is reused
    std::string text_;
};

}  // namespace game
