// Floating-point to_chars/from_chars as the settings and the trace use them. On the desktop this pins the
// standard library's behaviour; the browser build runs the same cases on its compatibility header
// (engine/platform/compat/charconv), which must print and read exactly the same.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace {

// The argument type picks the to_chars overload, and shortest means shortest for that type: the
// same number needs 17 digits as a double but 8 as a float.
template <class F>
std::string print(F v) {
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    EXPECT_EQ(ec, std::errc{});
    // to_chars writes no terminating zero, so the end pointer sets the length.
    return std::string(text, end);
}

TEST(Charconv, PrintsTheShortestTextFixedOrScientificWhicheverIsShorter) {
    struct Case {
        double value;
        const char* asDouble;
        const char* asFloat;
    };
    // 1e-4 prints as "1e-04" because "0.0001" is one character longer; the exponent has at least
    // two digits. Comparing text also tells -0 from 0, which == would not.
    const Case cases[] = {
        {0.0, "0", "0"},
        {-0.0, "-0", "-0"},
        {1.0, "1", "1"},
        {0.1, "0.1", "0.1"},
        {-2.5, "-2.5", "-2.5"},
        {1e-4, "1e-04", "1e-04"},
        {1e-5, "1e-05", "1e-05"},
        {123456.0, "123456", "123456"},
        {1e16, "1e+16", "1e+16"},
        {1.5e300, "1.5e+300", "inf"},
        {16.674705505371094, "16.674705505371094", "16.674706"},
        {60.0, "60", "60"},
        {1734912000.125, "1734912000.125", "1734912000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asDouble);
        EXPECT_EQ(print(c.value), c.asDouble);
        // Narrowing comes first, so 1.5e300 becomes infinity and 1734912000.125 loses its
        // fraction.
        EXPECT_EQ(print(float(c.value)), c.asFloat);
    }
    EXPECT_EQ(print(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(print(-std::numeric_limits<float>::infinity()), "-inf");
}

TEST(Charconv, EveryPrintedValueReadsBackExactlySubnormalsAndExtremesIncluded) {
    // Includes the smallest subnormal, the smallest normal and the largest finite double, where
    // rounding is most easily wrong.
    const double doubles[] = {0.1,      1.0 / 3.0, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
                              -123.456, 4.35,      0.3};
    for (double d : doubles) {
        const std::string s = print(d);
        double back = 0;
        const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), back);
        EXPECT_EQ(ec, std::errc{}) << s;
        EXPECT_EQ(ptr, s.data() + s.size()) << s;
        EXPECT_EQ(back, d) << s;
    }
    const float floats[] = {0.1f, 1.0f / 3.0f, 1e-45f, 1.17549435e-38f, 3.40282347e38f, 16.674706f};
    for (float f : floats) {
        const std::string s = print(f);
        // Must be read as a float: the short text of 0.1f parsed as a double is a different value.
        float back = 0;
        const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), back);
        EXPECT_EQ(ec, std::errc{}) << s;
        EXPECT_EQ(back, f) << s;
    }
}

TEST(Charconv, ReadingStopsAtTheFirstCharacterThatIsNotPartOfTheNumberAndRefusesWhatIsNone) {
    struct Case {
        const char* text;
        std::errc ec;
        std::size_t used;
        double value;
    };
    // "1e" uses one character, as an exponent without digits is not part of the number. "1e999" is
    // consumed whole yet stores nothing. A leading plus or space is refused, unlike with strtod.
    const Case cases[] = {
        {"2.5x", std::errc{}, 3, 2.5},
        {"-1e3,", std::errc{}, 4, -1000.0},
        {"1e", std::errc{}, 1, 1.0},
        {".5", std::errc{}, 2, 0.5},
        {"7.", std::errc{}, 2, 7.0},
        {"inf", std::errc{}, 3, INFINITY},
        {"1e999", std::errc::result_out_of_range, 5, 99.0},
        {"+1", std::errc::invalid_argument, 0, 99.0},
        {" 1", std::errc::invalid_argument, 0, 99.0},
        {"", std::errc::invalid_argument, 0, 99.0},
        {"-", std::errc::invalid_argument, 0, 99.0},
        {".", std::errc::invalid_argument, 0, 99.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case reads 99 as its number, so finding it afterwards proves that from_chars left the
        // variable alone.
        double v = 99.0;
        const std::size_t n = std::strlen(c.text);
        const auto [ptr, ec] = std::from_chars(c.text, c.text + n, v);
        EXPECT_EQ(ec, c.ec);
        if (ec != std::errc::invalid_argument) {
            EXPECT_EQ(std::size_t(ptr - c.text), c.used);
        }
        EXPECT_EQ(v, c.value) << "left as it was unless a number was read";
    }
}

}  // namespace
