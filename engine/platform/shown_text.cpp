#include "engine/platform/shown_text.h"

#include <nlohmann/json.hpp>

namespace engine {

std::string escapedText(std::string_view text, std::size_t maxBytes) {
    const bool cut = text.size() > maxBytes;
    std::string_view head = text.substr(0, maxBytes);
    // Not through the middle of a UTF-8 sequence: its lead byte and followers go together.
    if (cut)
        while (!head.empty() && (static_cast<unsigned char>(text[head.size()]) & 0xc0) == 0x80)
            head.remove_suffix(1);
    // JSON's escapes cover control bytes (\u001b for ESC, \u0000 for NUL); a quote stays a quote.
    const std::string escaped =
        nlohmann::json(std::string(head)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out;
    out.reserve(escaped.size() + 3);
    for (std::size_t i = 1; i + 1 < escaped.size(); ++i) {
        if (escaped[i] == '\\' && escaped[i + 1] == '"') continue;  // \" reads better as "
        out += escaped[i];
    }
    if (cut) out += "...";
    return out;
}

std::string shownText(std::string_view text, std::size_t maxBytes) {
    return "'" + escapedText(text, maxBytes) + "'";
}

std::string shownPath(const std::filesystem::path& file) {
    return shownText(file.native(), kShownPathBytes);
}

}  // namespace engine
