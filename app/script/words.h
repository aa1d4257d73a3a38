#pragma once
// Reading the words of a line of text: the input timeline and the replay file share this.

#include <algorithm>
#include <string_view>

namespace app {

/// s without the blanks (spaces, tabs, a carriage return) at either end.
inline std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

/// Splits off the first word of s.
inline std::string_view nextWord(std::string_view& s) {
    s = trim(s);
    const auto end = std::min(s.find_first_of(" \t"), s.size());
    std::string_view word = s.substr(0, end);
    s = trim(s.substr(end));
    return word;
}

}  // namespace app
