#include "engine/platform/settings_record.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/platform/shown_text.h"

namespace engine::settings_record {
namespace {

using json = nlohmann::json;

constexpr int kVersion = 1;

// Error lines quote what they found, shortened: a hand-edited file may hold anything.
std::string shown(const json& value) {
    constexpr size_t kMaxChars = 60;
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > kMaxChars) text = text.substr(0, kMaxChars) + "...";
    return text;
}

}  // namespace

// The shortest decimal keeps a hand-edited file readable (0.1, not 0.10000000149011612). Reading goes back
// through the shortest decimal of the parsed double, which returns every finite float bit for bit (checked
// over all 2^32 patterns; a plain double-to-float cast misses a few through double rounding).
double floatToJson(float f) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, f).ptr;
    double d = 0;
    std::from_chars(text, end, d);
    return d;
}

namespace {

bool floatFromJson(double d, float& out) {
    if (!std::isfinite(d)) return false;
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, d).ptr;
    return std::from_chars(text, end, out).ec == std::errc{} && std::isfinite(out);
}

/// bytes of the JSON library's message kept: it quotes the last token read, which may be the whole file
constexpr std::size_t kParseFailureBytes = 200;

std::string parseFailure(const json::exception& e) {
    std::string_view what = e.what();
    if (auto close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
    return escapedText(what, kParseFailureBytes);
}

}  // namespace

bool parse(const std::string& text, Map& result, std::string& why) {
    Map out;
    if (text.empty()) {
        why = "the file is empty";
        return false;
    }
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {  // syntax errors, and numbers too large for a double
        why = "not valid JSON: " + parseFailure(e);
        return false;
    }
    if (!doc.is_object()) {
        why = std::string("the top level is ") + doc.type_name() + ", not an object";
        return false;
    }
    auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || version->get<std::int64_t>() != kVersion) {
        why = "\"version\" is not " + std::to_string(kVersion);
        return false;
    }
    for (const char* section : {"ints", "floats"}) {
        auto it = doc.find(section);
        if (it == doc.end()) continue;
        if (!it->is_object()) {
            why = std::string("\"") + section + "\" is " + it->type_name() + ", not an object";
            return false;
        }
        const bool ints = section[0] == 'i';
        for (const auto& [key, value] : it->items()) {
            const std::string where = shown(key) + " in \"" + section + "\"";
            if (out.contains(key)) {
                why = shown(key) + " is both an int and a float";
                return false;
            }
            if (ints) {
                bool fits = value.is_number_unsigned()
                                ? value.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                                : value.is_number_integer() &&
                                      value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                      value.get<std::int64_t>() <= std::numeric_limits<int>::max();
                if (!fits) {
                    why = where + " is " + shown(value) + ", not a 32-bit integer";
                    return false;
                }
                out.emplace(key, static_cast<int>(value.get<std::int64_t>()));
            } else {
                float f = 0;
                if (!value.is_number() || !floatFromJson(value.get<double>(), f)) {
                    why = where + " is " + shown(value) + ", not a finite float";
                    return false;
                }
                out.emplace(key, f);
            }
        }
    }
    result = std::move(out);
    return true;
}

namespace {

// Keys the game uses are plain ASCII, written as they are; anything else goes through the JSON library for
// its escapes (and its replacement of invalid UTF-8), which allocates.
void appendKey(std::string& out, const std::string& key) {
    const bool plain = std::all_of(key.begin(), key.end(),
                                   [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
    if (plain) {
        out += '"';
        out += key;
        out += '"';
    } else {
        out += json(key).dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

template <class Number>
void appendNumber(std::string& out, Number n) {
    char text[16];
    out.append(text, std::to_chars(text, text + sizeof text, n).ptr);
}

void appendSection(std::string& out, const char* name, const Map& values, bool ints) {
    out += "  \"";
    out += name;
    out += "\": {";
    bool first = true;
    for (const auto& [key, value] : values) {
        if (std::holds_alternative<int>(value) != ints) continue;
        out += first ? "\n    " : ",\n    ";
        first = false;
        appendKey(out, key);
        out += ": ";
        if (ints)
            appendNumber(out, std::get<int>(value));
        else
            appendFloat(out, std::get<float>(value));
    }
    out += first ? "},\n" : "\n  },\n";
}

}  // namespace

void appendFloat(std::string& out, float f) {
    // The JSON library's own number printer, which json::dump uses: the file keeps the bytes it always had,
    // and it needs no allocation, unlike a dump.
    char text[64];
    out.append(text, nlohmann::detail::to_chars(text, text + sizeof text, floatToJson(f)));
}

void serializeInto(const Map& values, std::string& out) {
    out.clear();
    out += "{\n";
    appendSection(out, "floats", values, false);
    appendSection(out, "ints", values, true);
    out += "  \"version\": ";
    appendNumber(out, kVersion);
    out += "\n}\n";
}

std::string serialize(const Map& values) {
    std::string out;
    serializeInto(values, out);
    return out;
}

}  // namespace engine::settings_record
