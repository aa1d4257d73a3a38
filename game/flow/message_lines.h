#pragma once
// Lays out the pop-up messages on screen: each message that shows while others still fade takes the
// first free line below them, and while the training panel is up the lines start below the panel, so
// that no message covers another or the panel.

#include <array>

#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"

namespace game {

class MessageLines : public engine::ComponentOf<MessageLines> {
public:
    /// lines messages may take at once; a message beyond them shares the last line
    static constexpr std::size_t kLines = 6;

    // Scene references.
    /// the template message: its copies, siblings of it, are laid out; it is not
    engine::Ref<engine::TextLabel> sample;
    /// the training panel; while it is shown the first line moves below it
    engine::ObjectRef panel;

    /// reference pixels, the anchored height of the first line, and of the first line below the panel
    float firstLine = -112.f, firstLineBelowPanel = -212.f;
    /// reference pixels from one line to the next, downwards
    float lineStep = 60.f;

    void lateUpdate() override;

    /// The line a shown message holds, or -1.
    int lineOf(const engine::Object& message) const;

private:
    std::array<engine::ObjectRef, kLines> lines_{};
};

}  // namespace game
