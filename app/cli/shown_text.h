#pragma once
// Outside text (a command-line value, a line of an input file) as an error message quotes it: in single
// quotes, cut short, control bytes escaped and invalid UTF-8 replaced, so that a message stays one short
// line that is safe to print on a terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace app {

/// bytes of the text quoted before it is cut
inline constexpr std::size_t kShownBytes = 60;

/// 'text', or 'first 60 bytes...' when longer.
std::string shownText(std::string_view text);

}  // namespace app
