#pragma once
// Types a text into a label one character at a time, with a typing sound.

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/routine.h"
#include "engine/object/component.h"
#include "engine/object/ref.h"
#include "engine/ui/widgets.h"

namespace game {

class UI_Typewriter : public engine::ComponentOf<UI_Typewriter> {
public:
    engine::Ref<engine::TextLabel> textBox;
    /// seconds per character
    float textSpeed = 0.03f;
    /// the typing sound (its clip and looping come from the scene)
    engine::Ref<engine::AudioSource> typesoundaudios;

    /// Types goatText, each ';' a line break, in place of any typing still running. Returns at once.
    void ShowThings(const std::string& goatText);
    /// Stops every typing and its sound; the label keeps what was typed so far.
    void StopThings();

private:
    /// a text not longer than this is not typed (so only the empty text is skipped)
    int currentlyDisplayingText = 0;

    engine::Routine ShowText(std::string text);
};

}  // namespace game
