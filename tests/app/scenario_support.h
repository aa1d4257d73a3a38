#pragma once
// Shared by the tests that play the whole game headless: a run in directories of its own, and its trace
// read back as JSON lines with a few ways to pick them out.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/runners/headless_runner.h"
#include "tests/app/app_test_support.h"

namespace app::test {

using nlohmann::json;

/// A run's trace, read back.
class Trace {
public:
    static Trace read(const std::filesystem::path& file) {
        Trace trace;
        std::ifstream in(file, std::ios::binary);
        for (std::string line; std::getline(in, line);) {
            trace.raw.push_back(line);
            trace.lines.push_back(json::parse(line));
        }
        return trace;
    }

    /// Lines of kind ev, in order; with `from`, only those at or after that frame.
    std::vector<const json*> all(std::string_view ev, uint64_t from = 0) const {
        std::vector<const json*> out;
        for (const json& l : lines)
            if (l["ev"] == ev && l["f"].get<uint64_t>() >= from) out.push_back(&l);
        return out;
    }
    /// The first line of kind ev that `pick` accepts, at or after frame `from`; null when there is none.
    const json* first(std::string_view ev, const std::function<bool(const json&)>& pick = nullptr,
                      uint64_t from = 0) const {
        for (const json* l : all(ev, from))
            if (!pick || pick(*l)) return l;
        return nullptr;
    }
    /// Texts given to the label whose path ends with `path`, in order.
    std::vector<std::string> labels(std::string_view path, uint64_t from = 0) const {
        std::vector<std::string> out;
        for (const json* l : all("label", from)) {
            const std::string p = (*l)["path"];
            if (p.size() >= path.size() && p.compare(p.size() - path.size(), path.size(), path) == 0)
                out.push_back((*l)["text"]);
        }
        return out;
    }
    std::vector<std::string> screens() const {
        std::vector<std::string> out;
        for (const json* l : all("screen")) out.push_back((*l)["name"]);
        return out;
    }
    /// Every line as written, of kind `ev` only when given.
    std::string text(std::string_view ev = {}) const {
        std::string out;
        for (std::size_t i = 0; i < raw.size(); ++i)
            if (ev.empty() || lines[i]["ev"] == ev) out += raw[i] + '\n';
        return out;
    }

    std::vector<json> lines;
    std::vector<std::string> raw;
};

inline uint64_t frameOf(const json* line) {
    return line ? (*line)["f"].get<uint64_t>() : 0;
}

/// FNV-1a of a text, for telling long traces apart in a failure message.
inline uint64_t fingerprint(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

/// Headless runs, each in settings and data directories of its own (a finished run stores its record).
class HeadlessGame : public ::testing::Test {
protected:
    Options options(const std::string& name, uint64_t seed, double seconds, const std::string& script = {}) {
        Options o;
        o.headless = true;
        o.seed = seed;
        o.seconds = seconds;
        o.settingsDir = (dir.path() / (name + "-settings")).string();
        o.dataDir = (dir.path() / (name + "-data")).string();
        o.traceFile = (dir.path() / (name + ".jsonl")).string();
        if (!script.empty()) {
            o.inputFile = (dir.path() / (name + "-input.txt")).string();
            writeText(o.inputFile, script);
        }
        return o;
    }
    /// Plays the run; a run the runner refuses fails the test and reads back empty.
    Trace play(const Options& o, engine::System* watch = nullptr) {
        std::ostringstream err;
        const int status = runHeadless(o, err, nullptr, watch);
        EXPECT_EQ(status, 0) << err.str();
        return Trace::read(o.traceFile);
    }
    /// The first of `seeds` whose run `wanted` accepts: the road is laid out at random, so a scenario that
    /// needs a certain layout looks for one, starting with the seed known to give it.
    std::optional<Trace> firstSeed(const std::vector<uint64_t>& seeds,
                                   const std::function<Options(uint64_t)>& make,
                                   const std::function<bool(const Trace&)>& wanted) {
        for (uint64_t seed : seeds) {
            Trace t = play(make(seed));
            if (wanted(t)) {
                seedFound = seed;
                return t;
            }
        }
        return std::nullopt;
    }

    TempDir dir;
    uint64_t seedFound = 0;
};

}  // namespace app::test
