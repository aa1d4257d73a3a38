#pragma once
// Types a text into a label one character at a time, with a typing sound.

#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"

namespace game {

class UI_Typewriter : public engine::ComponentOf<UI_Typewriter> {
public:
    engine::Ref<engine::TextLabel> textBox;
    /// seconds per character, as typed at 60 frames a second (whole frames, at least one): the pace at
    /// every frame rate
    float textSpeed = 0.03f;
    /// the typing sound (its clip and looping come from the scene)
    engine::Ref<engine::AudioSource> typesoundaudios;

    /// seconds a typed-out text stays to be read before a text that came meanwhile is typed over it
    float readHold = 1.2f;

    /// Types goatText, each ';' a line break. A text that comes while another is being typed waits for it
    /// to finish and to be read (the latest such text only). Returns at once.
    void ShowThings(const std::string& goatText);
    /// Stops every typing and its sound, and drops a waiting text; the label keeps what was typed so far.
    void StopThings();
    /// A text waits for the one on the label to be typed and read.
    bool textWaiting() const { return hasWaiting_; }
    /// Seconds (scaled) the text on the label has been up since its typing began; 0 while a text waits.
    double secondsShown() const;

private:
    /// a text not longer than this is not typed (so only the empty text is skipped)
    int currentlyDisplayingText = 0;

    engine::Routine ShowText(std::string text);
    /// 60 Hz steps from one character to the next
    int stepsPerCharacter() const;

    std::string waiting_;
    bool hasWaiting_ = false;
    /// scaled seconds when the text on the label began to be typed
    double typingSince_ = 0;
    /// byte offsets where each character of the text being typed ends (its room kept from text to text)
    std::vector<std::size_t> ends_;
};

}  // namespace game
