/*
 * Parses timeline text into events sorted by time and refuses the whole text at the first problem,
 * with a message that names the line. Each line is split into a time, a verb and arguments, and
 * readArgs fills the event for its verb. Hold and release pairs are checked once the events are in
 * order. Control names can only be checked against a scene, so checkControlNames is a separate
 * step for after the parse.
 */
#include "app/script/input_timeline.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <set>

#include "app/cli/shown_text.h"
#include "app/script/words.h"
#include "engine/platform/atomic_file.h"

namespace app {
namespace {

using Verb = TimelineEvent::Verb;

// Accepts the text only when all of it is one finite number. For 1.5x the parse stops at the x, so
// ptr is not end and it fails; inf and nan are read by from_chars but refused by isfinite.
bool readFloat(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

/// Positions and values become floats: a number beyond a float's range would arrive as infinity.
bool readFloat32(std::string_view text, float& out) {
    // Read as a double first so that the range can be tested before narrowing: 1e39 is a fine
    // double but exceeds the largest float, about 3.4e38, and is refused.
    double d = 0;
    if (!readFloat(text, d) || std::abs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

// The whole text must be consumed: 12.5 stops at the point and fails, as does a number too large
// for int, which sets ec. A leading plus sign is refused too, since from_chars does not take one.
bool readInt(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

/// Reads the arguments of one verb into e; returns the reason when they do not fit.
std::string readArgs(std::string_view verb, std::string_view args, TimelineEvent& e) {
    // word() eats args from the front, so this keeps the untouched text for the verbs whose names
    // may hold spaces.
    const std::string_view all = args;
    auto word = [&] { return nextWord(args); };
    // Ends a verb with a fixed number of arguments: whatever is still in args is an error. For key
    // down A B, the B is left over and reported.
    auto done = [&]() -> std::string {
        return args.empty() ? "" : "unexpected " + shownText(args) + " after " + std::string(verb);
    };
    if (verb == "key") {
        e.verb = Verb::Key;
        const std::string_view dir = word();
        if (dir != "down" && dir != "up") return "key needs down or up, not " + shownText(dir);
        e.down = dir == "down";
        const std::string_view name = word();
        if (name.empty()) return "key needs a key name";
        if (!engine::Input::keyFromName(name, e.key)) return "unknown key " + shownText(name);
        return done();
    }
    if (verb == "touch") {
        e.verb = Verb::Touch;
        const std::string_view id = word();
        if (!readInt(id, e.fingerId)) return "touch needs a finger id, not " + shownText(id);
        const std::string_view phase = word();
        static constexpr std::pair<std::string_view, engine::TouchPhase> kPhases[] = {
            {"began", engine::TouchPhase::Began},
            {"moved", engine::TouchPhase::Moved},
            {"stationary", engine::TouchPhase::Stationary},
            {"ended", engine::TouchPhase::Ended}};
        const auto* found = std::find_if(std::begin(kPhases), std::end(kPhases),
                                         [&](const auto& p) { return p.first == phase; });
        if (found == std::end(kPhases))
            return "touch needs began, moved, stationary or ended, not " + shownText(phase);
        e.phase = found->second;
        const std::string_view xs = word(), ys = word();
        if (!readFloat32(xs, e.position.x) || !readFloat32(ys, e.position.y))
            return "touch needs a position X Y in pixels";
        return done();
    }
    if (verb == "tilt") {
        e.verb = Verb::Tilt;
        const std::string_view gs = word();
        if (!readFloat32(gs, e.value)) return "tilt needs a number of g, not " + shownText(gs);
        return done();
    }
    if (verb == "platform") {
        e.verb = Verb::Platform;
        const std::string_view kind = word();
        if (kind == "android")
            e.platform = engine::Platform::Android;
        else if (kind == "iphone")
            e.platform = engine::Platform::IPhone;
        else if (kind == "other")
            e.platform = engine::Platform::Other;
        else
            return "platform needs android, iphone or other, not " + shownText(kind);
        return done();
    }
    if (verb == "press" || verb == "hold" || verb == "release") {
        e.verb = verb == "press" ? Verb::Press : verb == "hold" ? Verb::Hold : Verb::Release;
        // The name is the whole rest of the line, so press Start Button names one control called
        // Start Button, and there are no leftovers to check.
        e.name = std::string(trim(all));
        if (e.name.empty()) return std::string(verb) + " needs a control name";
        return "";
    }
    if (verb == "screen") {
        e.verb = Verb::Screen;
        const std::string_view ws = word(), hs = word();
        // The reads come first, so the bounds are only tested on numbers that parsed. Both 1 and
        // kMaxScreenSide are allowed.
        if (!readInt(ws, e.width) || !readInt(hs, e.height) || e.width < 1 || e.height < 1 ||
            e.width > kMaxScreenSide || e.height > kMaxScreenSide)
            return "screen needs a width and a height in pixels, 1 to " + std::to_string(kMaxScreenSide);
        return done();
    }
    if (verb == "quit") {
        e.verb = Verb::Quit;
        return done();
    }
    if (verb == "slider") {
        e.verb = Verb::Slider;
        const std::string_view rest = trim(all);
        // The last blank divides name from value: Music Volume 0.8 gives the name Music Volume and
        // the value 0.8. Since rest is trimmed, its first character is no blank, so the name
        // cannot come out empty; a single word has no blank and is refused.
        const auto split = rest.find_last_of(" \t");
        if (split == std::string_view::npos) return "slider needs a name and a value";
        const std::string_view vs = rest.substr(split + 1);
        if (!readFloat32(vs, e.value)) return "slider needs a value, not " + shownText(vs);
        e.name = std::string(trim(rest.substr(0, split)));
        return "";
    }
    return "unknown verb " + shownText(verb);
}

}  // namespace

bool parseTimeline(std::string_view text, std::string_view fileName, Timeline& out, std::string& error) {
    // A leading byte order mark is what some editors write first; it is no part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    auto fail = [&](int line, const std::string& why) {
        error =
            engine::escapedText(fileName, engine::kShownPathBytes) + ":" + std::to_string(line) + ": " + why;
        return false;
    };
    // Read twice: once to check every line and count the events, once to keep them in a vector of exactly
    // that size (growing it would hold up to three times the events at once, in a file of millions).
    Timeline events;
    TimelineEvent scratch;
    for (const bool keep : {false, true}) {
        std::string_view rest = text;
        int lineNumber = 0;
        std::size_t count = 0;
        while (!rest.empty()) {
            ++lineNumber;
            // Without a newline, find returns npos and the line runs to the end of the text. The
            // same clamp two lines down keeps remove_prefix in range: with 2 characters left and
            // no newline, eol is 2 and only 2 are removed, not 3.
            const auto eol = std::min(rest.find('\n'), rest.size());
            std::string_view line = trim(rest.substr(0, eol));
            rest.remove_prefix(std::min(eol + 1, rest.size()));
            if (line.empty() || line.front() == '#') continue;

            // The checking pass reuses one event, reset for each line so that no field carries
            // over from the line before. The line number is stored in the event because sorting
            // later separates it from its place in the file.
            TimelineEvent& e = keep ? events.emplace_back() : (scratch = TimelineEvent{});
            e.line = lineNumber;
            const std::string_view ts = nextWord(line);
            if (!readFloat(ts, e.t) || e.t < 0) return fail(lineNumber, "bad time " + shownText(ts));
            const std::string_view verb = nextWord(line);
            if (verb.empty()) return fail(lineNumber, "missing verb after the time");
            if (std::string why = readArgs(verb, line, e); !why.empty()) return fail(lineNumber, why);
            ++count;
        }
        if (!keep) events.reserve(count);
    }
    // Usually written in order already; sorting then would only cost a copy of every event.
    const auto earlier = [](const TimelineEvent& a, const TimelineEvent& b) { return a.t < b.t; };
    // The sort must be stable: events with equal times keep their file order, so a key down and up
    // both at 1 s still apply as down, then up.
    if (!std::is_sorted(events.begin(), events.end(), earlier))
        std::stable_sort(events.begin(), events.end(), earlier);

    // A release must end a hold, or the run would silently do nothing at that line.
    std::set<std::string, std::less<>> held;
    // Walks the events in time order, not file order, so a release at 6 s written above its hold
    // at 4 s is accepted. Several names may be held at once, but each only once until its release;
    // a hold that is never released passes.
    for (const TimelineEvent& e : events) {
        if (e.verb == Verb::Hold && !held.insert(e.name).second)
            return fail(e.line, shownText(e.name) + " is already held");
        if (e.verb == Verb::Release && held.erase(e.name) == 0)
            return fail(e.line, "release of " + shownText(e.name) + " without a hold");
    }
    out = std::move(events);
    return true;
}

bool loadTimeline(const std::string& path, Timeline& out, std::string& error) {
    std::string text, why;
    switch (engine::atomic_file::readAll(path, text, why, kMaxTimelineBytes)) {
        case engine::atomic_file::ReadResult::Ok:
            return parseTimeline(text, path, out, error);
        case engine::atomic_file::ReadResult::Missing:
            error = "cannot read input file " + shownPath(path) + ": there is no such file";
            return false;
        case engine::atomic_file::ReadResult::TooLarge:
        case engine::atomic_file::ReadResult::Failed:
            error = "input file: " + why;
            return false;
    }
    // Not reached for the results listed above, each of which returns; it gives the function a
    // value on every path.
    return false;
}

bool checkControlNames(const Timeline& timeline, const ControlNames& names, std::string_view fileName,
                       std::string& error) {
    // A timeline from parseTimeline is sorted by time, so the name reported is the earliest in the
    // run, which need not be the topmost in the file.
    for (const TimelineEvent& e : timeline) {
        const bool slider = e.verb == TimelineEvent::Verb::Slider;
        if (!slider && e.verb != TimelineEvent::Verb::Press && e.verb != TimelineEvent::Verb::Hold &&
            e.verb != TimelineEvent::Verb::Release)
            continue;
        // A slider line needs a name from the narrower set: a plain button's name passes for press
        // but is refused here.
        const auto& known = slider ? names.sliders : names.controls;
        if (known.contains(e.name)) continue;
        error = engine::escapedText(fileName, engine::kShownPathBytes) + ":" + std::to_string(e.line) +
                ": the scene has no " + (slider ? "slider" : "on-screen control") + " named " +
                shownText(e.name) + " (see --list-controls)";
        return false;
    }
    return true;
}

}  // namespace app
