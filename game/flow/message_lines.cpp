/*
 * Releases the lines of vanished messages on each late update, then walks the template's siblings
 * and sets the height of each active one from its line. A message keeps its line number until it
 * goes inactive, so the others don't shift up when a line above them frees.
 */
#include "game/flow/message_lines.h"

#include "engine/object/object.h"
#include "engine/ui/ui_rect.h"

namespace game {

int MessageLines::lineOf(const engine::Object& message) const {
    for (std::size_t i = 0; i < kLines; ++i)
        if (lines_[i].get() == &message) return static_cast<int>(i);
    return -1;
}

void MessageLines::lateUpdate() {
    // a message gone from the screen frees its line
    for (auto& line : lines_)
        if (engine::Object* o = line.get(); !o || !o->activeSelf()) line = {};
    const engine::TextLabel* tmpl = sample.get();
    const engine::Object* parent = tmpl ? tmpl->object().parent() : nullptr;
    if (!parent) return;
    const engine::Object* p = panel.get();
    const float top = p && p->activeInHierarchy() ? firstLineBelowPanel : firstLine;
    for (engine::Object* message : parent->children()) {
        if (message == &tmpl->object() || !message->activeSelf()) continue;
        int line = lineOf(*message);
        if (line < 0) {
            // With all six lines held, the index stays 5 and the message is placed there
            // unrecorded, at -112 - 60 * 5 = -412 by default. It looks for a free line again on
            // the next frame.
            line = static_cast<int>(kLines) - 1;
            for (std::size_t i = 0; i < kLines; ++i)
                if (!lines_[i]) {
                    line = static_cast<int>(i);
                    break;
                }
            if (!lines_[static_cast<std::size_t>(line)]) lines_[static_cast<std::size_t>(line)] = *message;
        }
        if (auto* rect = message->getComponent<engine::UiRect>())
            rect->anchoredPosition.y = top - lineStep * static_cast<float>(line);
    }
}

}  // namespace game
