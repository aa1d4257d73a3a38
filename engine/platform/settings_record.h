#pragma once
// The settings record on disk: {"version":1,"ints":{...},"floats":{...}}, read as a whole or not at all.

#include <map>
#include <string>
#include <variant>

namespace engine::settings_record {

using Value = std::variant<int, float>;
using Map = std::map<std::string, Value, std::less<>>;

/// Fills result and returns true only when the whole record is sound: an object with "version" 1, optional
/// "ints" of 32-bit integers and "floats" of finite floats, no key in both. Otherwise says why.
bool parse(const std::string& text, Map& result, std::string& why);

/// The record as the file holds it, indented two spaces.
std::string serialize(const Map& values);
/// The same into out, whose capacity is reused: once out has grown to the record's size, writing it again
/// allocates nothing (unless a key needs escaping).
void serializeInto(const Map& values, std::string& out);

/// Appends f as the file writes it: floatToJson(f) as JSON prints that double ("0.1", "100.0", "1e-05").
void appendFloat(std::string& out, float f);

/// The double that prints as f's shortest decimal form (0.1f gives 0.1): what the file and listeners see.
double floatToJson(float f);

}  // namespace engine::settings_record
