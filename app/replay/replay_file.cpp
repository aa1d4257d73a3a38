/*
 * Writes a replay as text and reads it back. replayText puts the marked header lines first and the
 * input events last; parseReplay walks the same text line by line, fills a local Replay from the
 * marked lines, checks that the parts fit together and then gives the text to the timeline parser
 * for the input. loadReplay adds the file reading and its size limit. Writer and reader share key
 * names, field order and platform words, so a change to one needs the same change in the other.
 */
#include "app/replay/replay_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "app/cli/shown_text.h"
#include "app/script/words.h"
#include "engine/platform/atomic_file.h"

namespace app {
namespace {

constexpr std::string_view kMark = "#@";

// Takes a whole word or nothing: "12x" and an empty word both fail, and so does a number out of
// T's range.
template <typename T>
bool readNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

/// pixels: a screen side a replay may give
bool sideFits(int side) {
    return side > 0 && side <= 16384;
}

/// The shortest of %.15g, %.16g and %.17g that reads back as exactly d.
std::string exactText(double d) {
    char text[40];
    // 0.5 reads back at 15 digits and stays short. 1/60 fails at 15 and 16 and is written as
    // 0.016666666666666666. Seventeen digits identify any finite double, so the last pass needs no
    // test after it. A rounded frame time would add up to a different run.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, d);
        if (std::strtod(text, nullptr) == d) break;
    }
    return text;
}

const char* platformName(engine::Platform p) {
    switch (p) {
        case engine::Platform::Android:
            return "android";
        case engine::Platform::IPhone:
            return "iphone";
        default:
            return "other";
    }
}

// Which object a value sits in records its type, so readSettings need not guess from the digits
// whether a 2 was an int or a float.
std::string settingsJson(const engine::settings_record::Map& settings) {
    nlohmann::ordered_json ints = nlohmann::ordered_json::object(), floats = nlohmann::ordered_json::object();
    for (const auto& [key, value] : settings) {
        if (const int* i = std::get_if<int>(&value))
            ints[key] = *i;
        else
            floats[key] = engine::settings_record::floatToJson(std::get<float>(value));
    }
    // dump without an indent gives a single line, which the line-by-line reader needs.
    return nlohmann::ordered_json{{"ints", ints}, {"floats", floats}}.dump();
}

bool readSettings(std::string_view text, engine::settings_record::Map& out) {
    // With exceptions off, malformed text gives a discarded value, which is no object and fails
    // the next test.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (!j.is_object()) return false;
    engine::settings_record::Map values;
    for (const char* kind : {"ints", "floats"}) {
        const auto it = j.find(kind);
        // A missing kind means no values of that type, so "{}" reads as empty settings.
        if (it == j.end()) continue;
        if (!it->is_object()) return false;
        const bool isInt = kind[0] == 'i';
        for (const auto& [key, v] : it->items()) {
            if (isInt) {
                if (!v.is_number_integer()) return false;
                // Read wide first, so that 3000000000 is refused instead of being cut to an int.
                const auto n = v.get<long long>();
                if (n < INT32_MIN || n > INT32_MAX) return false;
                values[key] = static_cast<int>(n);
            } else {
                // Whole numbers pass here too, since a float may be written as 2.
                if (!v.is_number()) return false;
                const double d = v.get<double>();
                // The bound lies just below the largest float, so the cast stays finite.
                if (!std::isfinite(d) || std::abs(d) > 3.4e38) return false;
                values[key] = static_cast<float>(d);
            }
        }
    }
    out = std::move(values);
    return true;
}

}  // namespace

std::string_view replayBuildStamp() {
    return DEADLANE_BEHAVIOUR_STAMP;
}

// The frame times are run lengths: (100, 1/60) and (20, 1/30) make 120 frames.
uint64_t Replay::frames() const {
    uint64_t n = 0;
    for (const auto& [count, dt] : frameTimes) n += count;
    return n;
}

std::string replayText(const Replay& r, std::string_view events) {
    // Begins with "# " and not with the mark, so parseReplay passes over it and the stamp is still
    // the first marked line.
    std::string out = "# deadlane replay: a run kept to be watched again (deadlane --replay FILE)\n";
    char line[160];
    std::snprintf(line, sizeof line, "#@replay %d %s\n#@seed %llu\n#@screen %d %d\n#@platform %s\n",
                  kReplayFormat, r.build.c_str(), static_cast<unsigned long long>(r.seed), r.width, r.height,
                  platformName(r.platform));
    out += line;
    out += "#@settings " + settingsJson(r.settings) + '\n';
    std::snprintf(line, sizeof line, "#@run %llu %llu %d %d\n", static_cast<unsigned long long>(r.runStart),
                  static_cast<unsigned long long>(r.runEnd), r.playTime, r.kills);
    out += line;
    for (const auto& [count, dt] : r.frameTimes)
        out += "#@dt " + std::to_string(count) + ' ' + exactText(dt) + '\n';
    for (const uint64_t frame : r.quits) out += "#@quit " + std::to_string(frame) + '\n';
    for (const Replay::Resize& z : r.resizes)
        out += "#@resize " + std::to_string(z.frame) + ' ' + std::to_string(z.width) + ' ' +
               std::to_string(z.height) + '\n';
    // The marked lines are all out by now, so the stamp comes before any event.
    out += events;
    return out;
}

bool parseReplay(std::string_view text, std::string_view fileName, Replay& out, std::string& error) {
    // A byte order mark would hide the mark of a first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    const std::string name = shownText(fileName);
    auto fail = [&](int line, const std::string& why) {
        error = name + ":" + std::to_string(line) + ": " + why;
        return false;
    };
    Replay r;
    bool stamped = false, ran = false, settled = false;
    std::string_view rest = text;
    int lineNumber = 0;
    while (!rest.empty()) {
        ++lineNumber;
        // Without a final newline find gives npos, and the minimum makes that the end of the text.
        // For a last line "ab", eol is 2 and eol + 1 would be 3, so the removal below is limited
        // as well.
        const auto eol = std::min(rest.find('\n'), rest.size());
        std::string_view line = trim(rest.substr(0, eol));
        rest.remove_prefix(std::min(eol + 1, rest.size()));
        // Events and plain comments are left to parseTimeline.
        if (!line.starts_with(kMark)) continue;
        line.remove_prefix(kMark.size());
        const std::string_view key = nextWord(line);
        bool ok = true;
        if (key == "replay") {
            int format = 0;
            ok = readNumber(nextWord(line), format);
            // Tested before the rest of the line, so another format is named as such even if its
            // stamp line has other fields.
            if (ok && format != kReplayFormat)
                return fail(lineNumber, "a replay of format " + std::to_string(format) +
                                            "; this build reads " + std::to_string(kReplayFormat) + " only");
            // Copied, because text is only a view of a buffer that loadReplay frees when it
            // returns.
            r.build = std::string(nextWord(line));
            ok = ok && !r.build.empty() && line.empty();
            stamped = ok;
        } else if (!stamped) {
            break;  // the stamp comes first: anything else is not a replay of ours
        } else if (key == "seed") {
            ok = readNumber(nextWord(line), r.seed) && line.empty();
        } else if (key == "screen") {
            ok = readNumber(nextWord(line), r.width) && readNumber(nextWord(line), r.height) &&
                 line.empty() && sideFits(r.width) && sideFits(r.height);
        } else if (key == "resize") {
            Replay::Resize z;
            ok = readNumber(nextWord(line), z.frame) && readNumber(nextWord(line), z.width) &&
                 readNumber(nextWord(line), z.height) && line.empty() && sideFits(z.width) &&
                 sideFits(z.height);
            if (ok) r.resizes.push_back(z);
        } else if (key == "platform") {
            const std::string_view p = nextWord(line);
            // An unknown word falls to Other here, but the next statement refuses it.
            r.platform = p == "android"  ? engine::Platform::Android
                         : p == "iphone" ? engine::Platform::IPhone
                                         : engine::Platform::Other;
            ok = (p == "android" || p == "iphone" || p == "other") && line.empty();
        } else if (key == "settings") {
            ok = readSettings(line, r.settings);
            settled = ok;
        } else if (key == "run") {
            ok = readNumber(nextWord(line), r.runStart) && readNumber(nextWord(line), r.runEnd) &&
                 readNumber(nextWord(line), r.playTime) && readNumber(nextWord(line), r.kills) &&
                 line.empty() && r.runStart <= r.runEnd;
            ran = ok;
        } else if (key == "dt") {
            uint64_t count = 0;
            double dt = 0;
            ok = readNumber(nextWord(line), count) && readNumber(nextWord(line), dt) && line.empty() &&
                 count > 0 && std::isfinite(dt) && dt >= 0 &&
                 dt <= 1.0;  // a coarse clock gives frames of 0 s
            if (ok) r.frameTimes.emplace_back(count, dt);
        } else if (key == "quit") {
            uint64_t frame = 0;
            ok = readNumber(nextWord(line), frame) && line.empty();
            if (ok) r.quits.push_back(frame);
        }  // a key this format does not know is a later addition that changes nothing here
        // One test serves every key, so a branch only has to set ok.
        if (!ok) return fail(lineNumber, "a bad " + shownText(key) + " line");
    }
    if (!stamped) {
        error = name + " is not a deadlane replay";
        return false;
    }
    if (r.build != replayBuildStamp()) {
        // readBestRun looks for the words "another build" in this message to choose its pop-up.
        error = name + " was kept by another build of the game (" + shownText(r.build) +
                "), whose runs play differently; it cannot be watched in this one";
        return false;
    }
    // Seed, screen and platform are not required: a replay without them keeps Replay's defaults.
    if (!ran || !settled || r.frameTimes.empty()) {
        error = name + " is a replay with parts missing (run, settings or frame times)";
        return false;
    }
    // Frame times must reach the run's last frame: with runEnd 9876, counts adding up to 9000 are
    // refused, while extra frames after the end are accepted.
    if (r.frames() < r.runEnd) {
        error = name + " ends before its run does (frame " + std::to_string(r.frames()) + " of " +
                std::to_string(r.runEnd) + ")";
        return false;
    }
    // Gets the whole text, marked lines included, so the events keep their line positions in the
    // file.
    if (!parseTimeline(text, fileName, r.input, error)) return false;
    // The first write to out; every failure above leaves the caller's replay as it was.
    out = std::move(r);
    return true;
}

bool loadReplay(const std::filesystem::path& path, Replay& out, std::string& error) {
    std::string text, why;
    switch (engine::atomic_file::readAll(path, text, why, kMaxReplayBytes)) {
        case engine::atomic_file::ReadResult::Ok:
            return parseReplay(text, path.string(), out, error);
        case engine::atomic_file::ReadResult::Missing:
            error = "cannot read replay " + shownText(path.string()) + ": there is no such file";
            return false;
        case engine::atomic_file::ReadResult::TooLarge:
        case engine::atomic_file::ReadResult::Failed:
            error = "replay: " + why;
            return false;
    }
    // Each listed result returns inside the switch; this covers a value outside them.
    return false;
}

}  // namespace app
