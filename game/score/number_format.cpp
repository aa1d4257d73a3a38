#include "game/score/number_format.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <locale>

#include "engine/core/log.h"

namespace game {

std::string formatUpToTwoDecimals(double value, std::string_view decimalSeparator) {
    if (!std::isfinite(value)) {
        engine::log::error("Number format: not a finite number, shown as empty");
        return {};
    }
    // beyond this the hundredths no longer fit an integer; such figures never come from a run
    constexpr double kLargest = 1e15;
    if (std::abs(value) >= kLargest) {
        engine::log::error("Number format: value too large, shown as empty");
        return {};
    }
    const int64_t hundredths = std::llround(value * 100.0);
    if (hundredths == 0) return {};
    const int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
    const int64_t whole = magnitude / 100;
    int64_t fraction = magnitude % 100;

    std::string out = hundredths < 0 ? "-" : "";
    if (whole != 0) out += std::to_string(whole);
    if (fraction != 0) {
        out += decimalSeparator;
        out += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
    }
    return out;
}

std::string formatUpToTwoDecimals(double value) {
    return formatUpToTwoDecimals(value, localeDecimalSeparator());
}

std::string formatWholeNumber(int value) {
    return value == 0 ? std::string() : std::to_string(value);
}

const std::string& localeDecimalSeparator() {
    // Read once: the player's locale does not change while the game runs, and the program's own global
    // locale stays "C" so that files are written the same everywhere.
    static const std::string separator = [] {
        try {
            const std::locale player("");
            return std::string(1, std::use_facet<std::numpunct<char>>(player).decimal_point());
        } catch (const std::exception&) {
            engine::log::warning("The locale of the environment cannot be read; numbers use '.'");
            return std::string(".");
        }
    }();
    return separator;
}

}  // namespace game
