#pragma once
// The two number formats of the score labels.

#include <string>
#include <string_view>

namespace game {

/// "#.##": rounded to at most two decimals, trailing zeros and a bare separator dropped, no zero before
/// the separator (0.5 gives ".5", 2.0 gives "2", 7/3 gives "2.33") and the empty string for 0.
std::string formatUpToTwoDecimals(double value, std::string_view decimalSeparator);
/// The same with the decimal separator of the player's locale.
std::string formatUpToTwoDecimals(double value);

/// "##": the whole number without leading zeros; the empty string for 0.
std::string formatWholeNumber(int value);

/// The decimal separator of the player's locale (from the environment), "." when it cannot be read.
const std::string& localeDecimalSeparator();

}  // namespace game
