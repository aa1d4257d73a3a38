#pragma once
// Outside text (a command-line value, a line of an input file) as an error message quotes it: in single
// quotes, cut short, control bytes escaped and invalid UTF-8 replaced, so that a message stays one short
// line that is safe to print on a terminal (engine/platform/shown_text.h, which file names go through too).

#include <string>
#include <string_view>

#include "engine/platform/shown_text.h"

namespace app {

using engine::kShownBytes;
using engine::shownPath;

/// 'text', or 'first 60 bytes...' when longer.
std::string shownText(std::string_view text);

}  // namespace app
