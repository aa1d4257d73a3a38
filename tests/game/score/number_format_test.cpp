/*
 * Pins the text of the score's numbers: two decimals at most, rounded, with trailing zeros and a
 * lone leading zero dropped. So 1.999 gives "2", 0.5 gives ".5", and 0.004, which rounds to zero,
 * gives the empty string. Exact texts are compared with a separator passed in, so they hold
 * whatever the machine's locale.
 */
#include "game/score/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace game {
namespace {

TEST(NumberFormat, UpToTwoDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, ""},    {0.004, ""},   {0.5, ".5"},  {2.0, "2"},    {7.0 / 3.0, "2.33"}, {2.5, "2.5"},
        {60.0, "60"}, {0.05, ".05"}, {1.999, "2"}, {-0.5, "-.5"}, {123.456, "123.46"}, {1.0f / 3.0f, ".33"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatUpToTwoDecimals(c.value, "."), c.text) << c.value;
}

TEST(NumberFormat, UsesTheGivenDecimalSeparator) {
    EXPECT_EQ(formatUpToTwoDecimals(2.5, ","), "2,5");
    EXPECT_EQ(formatUpToTwoDecimals(0.25, ","), ",25");
    EXPECT_EQ(formatUpToTwoDecimals(4.0, ","), "4");
}

TEST(NumberFormat, TheLocaleSeparatorIsOneCharacter) {
    EXPECT_EQ(localeDecimalSeparator().size(), 1u);
    EXPECT_EQ(formatUpToTwoDecimals(2.5), "2" + localeDecimalSeparator() + "5");
}

TEST(NumberFormat, NonFiniteAndHugeValuesGiveTheEmptyString) {
    EXPECT_EQ(formatUpToTwoDecimals(std::numeric_limits<double>::quiet_NaN(), "."), "");
    EXPECT_EQ(formatUpToTwoDecimals(std::numeric_limits<double>::infinity(), "."), "");
    // A finite value can be refused too: 1e300 gives no text, just like NaN and infinity.
    EXPECT_EQ(formatUpToTwoDecimals(1e300, "."), "");
}

TEST(NumberFormat, WholeNumber) {
    EXPECT_EQ(formatWholeNumber(0), "");
    EXPECT_EQ(formatWholeNumber(7), "7");
    EXPECT_EQ(formatWholeNumber(120), "120");
    EXPECT_EQ(formatWholeNumber(-3), "-3");
}

}  // namespace
}  // namespace game
