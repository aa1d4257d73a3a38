#include "app/cli/shown_text.h"

#include <nlohmann/json.hpp>

namespace app {

std::string shownText(std::string_view text) {
    const bool cut = text.size() > kShownBytes;
    std::string_view head = text.substr(0, kShownBytes);
    // Not through the middle of a UTF-8 sequence: its lead byte and followers go together.
    if (cut)
        while (!head.empty() && (static_cast<unsigned char>(text[head.size()]) & 0xc0) == 0x80)
            head.remove_suffix(1);
    // JSON's escapes cover control bytes (\u001b for ESC, \u0000 for NUL); a quote stays a quote.
    std::string escaped =
        nlohmann::json(std::string(head)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string out = "'";
    for (std::size_t i = 1; i + 1 < escaped.size(); ++i) {
        if (escaped[i] == '\\' && escaped[i + 1] == '"') continue;  // \" reads better as "
        out += escaped[i];
    }
    out += cut ? "...'" : "'";
    return out;
}

}  // namespace app
