/*
 * Applies the shared length limit kShownBytes to the engine's quoting of text.
 */
#include "app/cli/shown_text.h"

namespace app {

std::string shownText(std::string_view text) {
    return engine::shownText(text, kShownBytes);
}

}  // namespace app
