/*
 * Compares the portable atan2, atan, asin, acos and tan with the standard library, and pins exact
 * results for chosen arguments. kFunctions pairs each function with its library counterpart and
 * the distance allowed; the random sweep and the walk near the edges both run through it,
 * measuring with ulpsApart(). The table of known values finds its function there by name and asks
 * for equal bits instead.
 */
#include "engine/core/portable_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace engine::portable {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// Floats apart: the distance between the two in the order of their bit patterns, where -0 and +0 meet.
std::int64_t ulpsApart(float a, float b) {
    // A negative float's bits grow with its size, so they are stripped of the sign and negated:
    // both zeros become 0, and the smallest floats either side of zero, 1 and -1, are 2 apart. 64
    // bits keep the later subtraction from overflowing.
    const auto ordered = [](float f) {
        const auto i = std::bit_cast<std::int32_t>(f);
        return i < 0 ? -static_cast<std::int64_t>(i & 0x7fffffff) : static_cast<std::int64_t>(i);
    };
    // Two NaNs count as equal. A NaN against a number gives 2^40, more than any two numbers can be
    // apart, so it fails every allowance.
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : std::int64_t{1} << 40;
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? -d : d;
}

// Functions of one argument take a second and ignore it, so one table and one loop serve them all.
struct Function {
    const char* name;
    float (*ours)(float, float);
    float (*library)(float, float);
    std::int64_t allowed;  // ulps from the library's float result
};

// Names are looked up as text by the sweep and the known values, so they must agree with both. The
// unqualified calls find engine::portable before the global C functions.
const Function kFunctions[] = {
    {"atan2", [](float y, float x) { return atan2(y, x); }, [](float y, float x) { return std::atan2(y, x); },
     1},
    {"atan", [](float x, float) { return atan(x); }, [](float x, float) { return std::atan(x); }, 1},
    {"asin", [](float x, float) { return asin(x); }, [](float x, float) { return std::asin(x); }, 1},
    {"acos", [](float x, float) { return acos(x); }, [](float x, float) { return std::acos(x); }, 1},
    // far out the tangent is the float sine over the float cosine, each off by up to half an ulp
    {"tan", [](float x, float) { return tan(x); }, [](float x, float) { return std::tan(x); }, 2},
};

TEST(PortableMathTest, StaysWithinAnUlpOrTwoOfTheLibraryOverASweep) {
    // The fixed seed repeats the same arguments on a given standard library. One generator serves
    // all the functions in turn, so adding one ahead of others changes what those are tested with.
    std::mt19937 gen(7);
    std::uniform_real_distribution<float> unit(-1.f, 1.f), exponent(-40.f, 40.f);
    for (const Function& f : kFunctions) {
        // Outside -1 to 1 asin and acos give only NaN, which would leave almost nothing tested
        // over the wide range.
        const bool unitDomain = std::string(f.name) == "asin" || std::string(f.name) == "acos";
        std::int64_t worst = 0;
        float worstA = 0.f, worstB = 0.f;
        for (int i = 0; i < 200000; ++i) {
            // every scale from 1e-12 to 1e12, or -1..1 for asin and acos
            const float a = unitDomain ? unit(gen) : unit(gen) * std::exp2(exponent(gen));
            const float b = unit(gen) * std::exp2(exponent(gen));
            const std::int64_t d = ulpsApart(f.ours(a, b), f.library(a, b));
            // The commas keep all three assignments under the if. Only the worst case is kept, so
            // a failure reports one pair of arguments, not thousands.
            if (d > worst) worst = d, worstA = a, worstB = b;
        }
        EXPECT_LE(worst, f.allowed) << f.name << "(" << worstA << ", " << worstB << ")";
    }
}

TEST(PortableMathTest, AgreesWithTheLibraryRightUpToTheDomainsEdges) {
    // the slopes where reductions change over or the result bends most: 0.41421 (tan pi/8), 1, the ends
    // of asin's and acos's domain and the tangent's poles
    for (const float centre : {0.41421357f, 1.f, -1.f, 0.99999f, 1.5707964f, -1.5707964f, 3.1415927f}) {
        float x = centre;
        // Walks 2000 neighbouring floats, upwards only. From 0.99999 it passes 1 after about 168
        // steps, and from -1.5707964 the first step crosses the tangent's pole. Beyond asin's and
        // acos's domain both sides must give NaN, which counts as no distance.
        for (int i = 0; i < 2000; ++i, x = std::nextafter(x, kInf)) {
            for (const Function& f : kFunctions)
                EXPECT_LE(ulpsApart(f.ours(x, 1.f), f.library(x, 1.f)), f.allowed)
                    << f.name << "(" << x << ")";
        }
    }
}

// One expected result; b is used by atan2 alone.
struct Known {
    const char* name;
    float a, b;
    float want;
};

// The bits these give, so any change to them shows. Where std:: is meant to agree exactly (the signed
// zeros, the infinities, the quadrants' edges) these are its values too.
const Known kKnown[] = {
    {"atan2", 0.f, 0.f, 0.f},
    {"atan2", -0.f, 0.f, -0.f},
    {"atan2", 0.f, -0.f, 0x1.921fb6p+1f},
    {"atan2", -0.f, -0.f, -0x1.921fb6p+1f},
    {"atan2", 0.f, -1.f, 0x1.921fb6p+1f},
    {"atan2", -0.f, -1.f, -0x1.921fb6p+1f},
    {"atan2", 1.f, 0.f, 0x1.921fb6p+0f},
    {"atan2", -1.f, -0.f, -0x1.921fb6p+0f},
    {"atan2", kInf, kInf, 0x1.921fb6p-1f},
    {"atan2", kInf, -kInf, 0x1.2d97c8p+1f},
    {"atan2", -kInf, -kInf, -0x1.2d97c8p+1f},
    {"atan2", 1.f, -kInf, 0x1.921fb6p+1f},
    {"atan2", -1.f, kInf, -0.f},
    {"atan2", -kInf, 2.f, -0x1.921fb6p+0f},
    {"atan2", kNaN, 1.f, kNaN},
    {"atan2", 1.f, kNaN, kNaN},
    {"atan2", 1.f, 1.f, 0x1.921fb6p-1f},
    {"atan2", 1.f, -1.f, 0x1.2d97c8p+1f},
    {"atan2", -1.f, -1.f, -0x1.2d97c8p+1f},
    {"atan2", 3.f, -4.f, 0x1.3fc176p+1f},
    {"atan2", 1e-30f, 1e30f, 0.f},
    {"atan2", 1e-40f, 1.f, 1e-40f},
    {"atan2", 1e30f, -1e-30f, 0x1.921fb6p+0f},
    {"atan", 0.f, 0.f, 0.f},
    {"atan", -0.f, 0.f, -0.f},
    {"atan", 1.f, 0.f, 0x1.921fb6p-1f},
    {"atan", -1.f, 0.f, -0x1.921fb6p-1f},
    {"atan", 0.41421357f, 0.f, 0x1.921fb6p-2f},
    {"atan", 0.1f, 0.f, 0x1.983e28p-4f},
    {"atan", 1e30f, 0.f, 0x1.921fb6p+0f},
    {"atan", -kInf, 0.f, -0x1.921fb6p+0f},
    {"atan", 1e-40f, 0.f, 1e-40f},
    {"atan", kNaN, 0.f, kNaN},
    {"asin", 0.f, 0.f, 0.f},
    {"asin", -0.f, 0.f, -0.f},
    {"asin", 1.f, 0.f, 0x1.921fb6p+0f},
    {"asin", -1.f, 0.f, -0x1.921fb6p+0f},
    {"asin", 0.5f, 0.f, 0x1.0c1524p-1f},
    {"asin", 0.99999994f, 0.f, 0x1.920914p+0f},
    {"asin", 1.0000001f, 0.f, kNaN},
    {"asin", kNaN, 0.f, kNaN},
    {"acos", 1.f, 0.f, 0.f},
    {"acos", -1.f, 0.f, 0x1.921fb6p+1f},
    {"acos", 0.f, 0.f, 0x1.921fb6p+0f},
    {"acos", 0.5f, 0.f, 0x1.0c1524p+0f},
    {"acos", -0.99999994f, 0.f, 0x1.921464p+1f},
    {"acos", -1.0000001f, 0.f, kNaN},
    {"tan", 0.f, 0.f, 0.f},
    {"tan", -0.f, 0.f, -0.f},
    {"tan", 1.f, 0.f, 0x1.8eb246p+0f},
    {"tan", -1.f, 0.f, -0x1.8eb246p+0f},
    {"tan", 0.7853982f, 0.f, 1.f},
    {"tan", 1.5707964f, 0.f, -0x1.5d1494p+24f},
    {"tan", -1.5707963f, 0.f, -0x1.9437b4p+23f},
    {"tan", 100.f, 0.f, -0x1.2ca74ep-1f},
    {"tan", 1e6f, 0.f, -0x1.7e9768p-2f},
    {"tan", 1e-40f, 0.f, 1e-40f},
    {"tan", kInf, 0.f, kNaN},
    {"tan", kNaN, 0.f, kNaN},
};

TEST(PortableMathTest, GivesTheseBitsForKnownArguments) {
    for (const Known& k : kKnown) {
        const Function* f = nullptr;
        for (const Function& each : kFunctions)
            if (std::string(each.name) == k.name) f = &each;
        // ASSERT, because f is called next: a name missing from kFunctions would otherwise be a
        // call through null.
        ASSERT_NE(f, nullptr) << k.name;
        const float got = f->ours(k.a, k.b);
        // NaN has many bit patterns and does not equal itself, so only its being NaN is checked.
        if (std::isnan(k.want)) {
            EXPECT_TRUE(std::isnan(got)) << k.name << "(" << k.a << ", " << k.b << ") = " << got;
        } else {
            // Comparing bits tells -0 from +0, which == takes as equal; the table expects
            // atan2(-0, 0) to be -0.
            EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(k.want))
                << k.name << "(" << k.a << ", " << k.b << ") = " << std::hexfloat << got << ", not "
                << k.want;
        }
    }
}

}  // namespace
}  // namespace engine::portable
