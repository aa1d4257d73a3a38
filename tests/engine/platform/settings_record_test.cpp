/*
 * Holds the settings record writer to the exact bytes that a nlohmann JSON dump gives for the same
 * values. asJsonDump builds the reference text from a Map, and the tests compare whole records,
 * then single floats across their range. The reference text is also parsed back, so writer and
 * reader are tied to one format.
 */
#include "engine/platform/settings_record.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace engine::settings_record {
namespace {

using json = nlohmann::json;

// What the file held when it was a dump of a JSON document: the record must keep those exact bytes.
std::string asJsonDump(const Map& values) {
    // Both groups exist from the start, so an empty Map still yields "floats": {} and "ints": {}.
    // The JSON object sorts its keys, which puts floats before ints before version.
    json doc = {{"version", 1}, {"ints", json::object()}, {"floats", json::object()}};
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value))
            doc["ints"][key] = *i;
        else
            doc["floats"][key] = floatToJson(std::get<float>(value));
    }
    // Two-space indent, with valid UTF-8 left unescaped. The replace handler turns a bad byte,
    // such as the one in "bad\xff", into the replacement character, where the default would throw.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

TEST(SettingsRecordTest, WritesTheBytesAJsonDumpWould) {
    const Map records[] = {
        {},
        {{"Zombie", 12}},
        {{"CarSensitivity", 0.5f}},
        {{"FirstTime", 1},
         {"Low", std::numeric_limits<int>::min()},
         {"High", std::numeric_limits<int>::max()},
         {"Volume", 0.1f},
         {"Whole", 100.f},
         {"Small", 1e-5f},
         {"Large", 1e20f},
         {"Wide", -7826504679424.f},
         {"Zero", -0.f},
         {"Tiny", std::numeric_limits<float>::denorm_min()},
         {"Subnormal", std::bit_cast<float>(std::uint32_t{0x0003b644})},
         {"Max", std::numeric_limits<float>::max()}},
        // keys that need escaping, and one that is not UTF-8
        {{"quote\"back\\slash", 1},
         {"tab\tnew\nline", 2},
         {"\x01", 3},
         {"caf\xc3\xa9", 4},
         {"bad\xff", 5.5f}},
    };
    for (const Map& values : records) {
        const std::string expected = asJsonDump(values);
        EXPECT_EQ(serialize(values), expected);
        Map back;
        std::string why;
        EXPECT_TRUE(parse(expected, back, why)) << why;
    }
}

TEST(SettingsRecordTest, FloatsAreWrittenAsAJsonDumpWouldAcrossTheirRange) {
    std::string text;
    // About 1.05 million samples. The odd step varies the low bits as well as the exponent. The
    // counter is 64 bits wide because a 32-bit one could never exceed the bound and the loop would
    // not end.
    for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 4099) {
        const float f = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        if (!std::isfinite(f)) continue;
        text.clear();
        appendFloat(text, f);
        // An assert, so the first mismatch stops the sweep instead of flooding the output.
        ASSERT_EQ(text, json(floatToJson(f)).dump()) << std::hex << bits;
    }
}

TEST(SettingsRecordTest, RewritingIntoTheSameBufferStartsAfresh) {
    std::string out = "left over";
    serializeInto({{"Zombie", 1}}, out);
    const std::string once = out;
    serializeInto({{"Zombie", 1}}, out);
    EXPECT_EQ(out, once);
    EXPECT_EQ(once.find("left over"), std::string::npos);
}

}  // namespace
}  // namespace engine::settings_record
