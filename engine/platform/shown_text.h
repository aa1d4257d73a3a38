#pragma once
// Outside text (a file name, a command-line value, what a damaged file holds) as a message quotes it: cut
// short, control bytes escaped and invalid UTF-8 replaced, so that a message stays one line of sane length
// that is safe to print on a terminal.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// bytes of a value quoted before it is cut
inline constexpr std::size_t kShownBytes = 60;
/// bytes of a file name quoted before it is cut: a path is longer than a value and worth more of its bytes
inline constexpr std::size_t kShownPathBytes = 1024;

/// The text escaped, its first maxBytes bytes followed by "..." when longer; no quotes around it.
std::string escapedText(std::string_view text, std::size_t maxBytes);
/// 'text', escaped, or 'first maxBytes bytes...' when longer.
std::string shownText(std::string_view text, std::size_t maxBytes = kShownBytes);
/// A file name as messages print it: shownText of its path.
std::string shownPath(const std::filesystem::path& file);

}  // namespace engine
