#include "game/flow/ui_typewriter.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace game {
namespace {

/// Byte offsets at which each character ends, so that a multi-byte character is never cut in half.
void characterEnds(const std::string& text, std::vector<std::size_t>& ends) {
    ends.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
        if (i > 0 && !continuation) ends.push_back(i);
    }
    if (!text.empty()) ends.push_back(text.size());
}

}  // namespace

void UI_Typewriter::ShowThings(const std::string& goatText) {
    std::string text = goatText;
    std::replace(text.begin(), text.end(), ';', '\n');
    // Two typings on one label would write it in turn: a new text waits for the one being typed.
    if (isRoutineRunning("ShowText")) {
        waiting_ = std::move(text);
        hasWaiting_ = true;
        return;
    }
    startRoutine("ShowText", ShowText(std::move(text)));
}

void UI_Typewriter::StopThings() {
    stopAllRoutines();
    hasWaiting_ = false;
    if (auto* sound = typesoundaudios.get()) sound->stop();
}

engine::Routine UI_Typewriter::ShowText(std::string text) {
    for (;;) {
        if (auto* sound = typesoundaudios.get()) sound->play();
        if (auto* label = textBox.get()) label->setText("");
        characterEnds(text, ends_);
        const int length = static_cast<int>(ends_.size());
        if (length > currentlyDisplayingText) {
            for (int i = 0; i <= length; ++i) {
                // a view of the text so far: a character typed costs no copy of it
                const std::string_view typed = std::string_view(text).substr(0, i == 0 ? 0 : ends_[i - 1]);
                if (auto* label = textBox.get()) label->setText(typed);
                co_await engine::wait(textSpeed);
            }
        }
        if (auto* sound = typesoundaudios.get()) sound->stop();
        if (!hasWaiting_) co_return;
        // the text typed out is read before the next one takes the label
        if (length > currentlyDisplayingText) co_await engine::wait(readHold);
        text = std::move(waiting_);
        hasWaiting_ = false;
    }
}

}  // namespace game
