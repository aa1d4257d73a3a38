#include "game/flow/ui_typewriter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/step_pace.h"
#include "engine/core/time.h"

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

int UI_Typewriter::stepsPerCharacter() const {
    // a wait lasts whole frames, at least one: 0.03 s is two frames at 60 a second
    const double steps = std::ceil(static_cast<double>(textSpeed) / engine::StepPace::kStep - 1e-4);
    return !(steps >= 1) ? 1 : steps > 1e6 ? 1000000 : static_cast<int>(steps);
}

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

double UI_Typewriter::secondsShown() const {
    return hasWaiting_ ? 0.0 : time().time() - typingSince_;
}

void UI_Typewriter::StopThings() {
    stopAllRoutines();
    hasWaiting_ = false;
    if (auto* sound = typesoundaudios.get()) sound->stop();
}

engine::Routine UI_Typewriter::ShowText(std::string text) {
    for (;;) {
        typingSince_ = time().time();
        if (auto* sound = typesoundaudios.get()) sound->play();
        if (auto* label = textBox.get()) label->setText("");
        characterEnds(text, ends_);
        const int length = static_cast<int>(ends_.size());
        if (length > currentlyDisplayingText) {
            // Each character comes a whole number of 60 Hz steps after the one before (a wait of textSpeed
            // at 60 frames a second), several in a long frame; the whole text stays one more character's
            // time before the sound stops.
            const int per = stepsPerCharacter();
            const int64_t lastStep = static_cast<int64_t>(length + 1) * per;
            engine::StepPace pace(time().time());
            int64_t steps = 0;
            int shown = 0;
            while (steps < lastStep) {
                co_await engine::nextFrame();
                steps += pace.take(time().time());
                const int due = static_cast<int>(std::min<int64_t>(length, steps / per));
                if (due == shown) continue;
                shown = due;
                // a view of the text so far: a character typed costs no copy of it
                if (auto* label = textBox.get())
                    label->setText(std::string_view(text).substr(0, ends_[due - 1]));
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
