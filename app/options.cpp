/*
 * Reads the command line through two tables, one of plain flags and one of options that take a
 * value. Each entry holds a function that writes into a local Options, and the loop in
 * parseOptions matches an argument to an entry and supplies the value text. The small readers at
 * the top accept a value only when its whole text is used. The caller's Options is replaced at the
 * very end, after the last check, so a failure changes nothing but the error text.
 */
#include "app/options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <string_view>

#include "engine/core/time.h"

namespace app {
namespace {

// The whole text must be the number: "1.5" passes, "1.5s" stops before the end and fails.
// from_chars also ignores the locale and accepts "inf" and "nan", which is why the finite test is
// needed.
bool readDouble(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

/// Seconds as a number or a fraction ("1/60"), so that a frame time can be given exactly.
bool readSeconds(std::string_view text, double& out) {
    // Splits at the first slash: "1/60" becomes 1 and 60 and gives 0.01666... A second slash stays
    // in the divisor, so "1/2/3" fails because "2/3" is not read to its end.
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return readDouble(text, out);
    double num = 0, den = 0;
    if (!readDouble(text.substr(0, slash), num) || !readDouble(text.substr(slash + 1), den) || den == 0)
        return false;
    // Two finite numbers can still give an infinite quotient, as 1e308/0.1 does.
    out = num / den;
    return std::isfinite(out);
}

// For an unsigned Int from_chars takes no minus sign, so "-1" is refused instead of wrapping to a
// huge count. A number too large for Int sets ec and is refused too.
template <class Int>
bool readInt(std::string_view text, Int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

constexpr int kMaxScreenSide = 16384;  /// pixels

}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    // Filled in place of out, which keeps its old values on every early return.
    Options o;
    using Flag = std::function<void()>;
    // Each valued option reads its text into o, or says what it expected.
    using Valued = std::function<bool(const std::string&)>;
    // The functions hold references to o, so neither table may outlive this call.
    const std::pair<std::string_view, Flag> flags[] = {
        {"--headless", [&] { o.headless = true; }},
        {"--help", [&] { o.help = true; }},
        {"-h", [&] { o.help = true; }},
        {"--version", [&] { o.version = true; }},
        {"--list-controls", [&] { o.listControls = true; }},
        {"--fullscreen", [&] { o.fullscreen = true; }},
        {"--no-vsync", [&] { o.vsync = false; }},
        {"--autoplay", [&] { o.autoplay = true; }},
        {"--no-pause-on-focus-loss", [&] { o.pauseOnFocusLoss = false; }},
        {"--bench", [&] { o.bench = true; }},
    };
    // Makes a reader bound to one member of o. The target is set only after the checks pass, so an
    // empty optional means the option was not given, which differs from a given 0.
    auto nonNegative = [](std::optional<double>& target) {
        return [&target](const std::string& v) {
            double d = 0;
            if (!readDouble(v, d) || d < 0) return false;
            target = d;
            return true;
        };
    };
    auto side = [](int& target) {
        return [&target](const std::string& v) {
            int n = 0;
            // Allows 1 to kMaxScreenSide; zero and negative sizes fail here and are reported with
            // the option's expects text.
            if (!readInt(v, n) || n <= 0 || n > kMaxScreenSide) return false;
            target = n;
            return true;
        };
    };
    // Refuses an empty value. The target has been assigned by then, but it belongs to o, which is
    // dropped when parsing fails.
    auto text = [](std::string& target) {
        return [&target](const std::string& v) {
            target = v;
            return !v.empty();
        };
    };
    struct ValuedOption {
        std::string_view name;
        std::string_view expects;
        Valued read;
    };
    const ValuedOption valued[] = {
        {"--seed", "a whole number", [&](const std::string& v) { return readInt(v, o.seed); }},
        {"--dt", "a positive number of seconds (or a fraction such as 1/60) up to the longest frame (1/3)",
         [&](const std::string& v) {
             // The frame loop clamps longer frames, so real time would no longer be frames x dt.
             double d = 0;
             if (!readSeconds(v, d) || d <= 0 || d > engine::TimeSettings{}.maximumDeltaTime) return false;
             o.dt = d;
             // Set only here, so later code can tell a --dt of 1/60 from the default of the same
             // length.
             o.fixedDt = true;
             return true;
         }},
        {"--width", "a width in pixels", side(o.width)},
        {"--height", "a height in pixels", side(o.height)},
        {"--seconds", "a number of seconds", nonNegative(o.seconds)},
        {"--frames", "a whole number of frames",
         [&](const std::string& v) {
             uint64_t n = 0;
             // A failed read returns before o.frames is touched.
             if (!readInt(v, n)) return false;
             o.frames = n;
             return true;
         }},
        {"--settings-dir", "a directory", text(o.settingsDir)},
        {"--data-dir", "a directory", text(o.dataDir)},
        {"--input", "a file", text(o.inputFile)},
        {"--trace", "a file", text(o.traceFile)},
        {"--screenshot", "a file", text(o.screenshotFile)},
        {"--record", "a file", text(o.recordFile)},
        {"--at", "a number of seconds", nonNegative(o.screenshotAt)},
        {"--log-level", "debug, info, warning or error",
         [&](const std::string& v) { return engine::log::parseLevel(v, o.logLevel); }},
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        bool known = false;
        for (auto& [name, set] : flags)
            if (arg == name) {
                set();
                known = true;
            }
        for (auto& option : valued) {
            // known is true after a flag matched above or an option was read in this loop, so one
            // argument is used by one entry at most.
            if (known || arg != option.name) continue;
            known = true;
            // An option at the very end has no value to take; without this test the next index
            // would run past args.
            if (i + 1 == args.size()) {
                error = std::string(option.name) + " needs " + std::string(option.expects);
                return false;
            }
            // Stepping i here keeps the outer loop from taking the value for an option: with
            // "--seed 7" at 0 and 1, it goes on at 2. The value is taken as it stands, even when
            // it begins with dashes. arg still refers to the option's name.
            const std::string& value = args[++i];
            if (!option.read(value)) {
                error = std::string(option.name) + " needs " + std::string(option.expects) + ", not '" +
                        value + "'";
                return false;
            }
        }
        if (!known) {
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
    }
    // Tested after the loop, so the pair is caught in either order. An option given twice is no
    // error: the later value overwrites the earlier one.
    if (o.seconds && o.frames) {
        error = "--seconds and --frames cannot be used together";
        return false;
    }
    out = std::move(o);
    return true;
}

// Written by hand and not built from the tables in parseOptions, so a change to an option there
// needs the same change here. The raw string keeps its line breaks and column spacing exactly as
// typed.
std::string usageText() {
    return R"(Usage: deadlane [options]

Runs the game in a window, or with --headless on null backends with a fixed frame time.
In the window: F11 or Alt+Enter toggles full screen, Escape pauses; a gamepad plays too.

  --headless            no window or sound; run as fast as possible
  --seed N              seed of the game's random draws (default 1)
  --dt S                frame time of a headless run in seconds or as a fraction
                        (default 1/60); given to a windowed run, it steps this fixed
                        time instead of the clock
  --width W, --height H screen size in pixels (default 1280x720)
  --seconds S           stop after S seconds of real time
  --frames N            stop after N frames
  --settings-dir DIR    where the stored settings are kept (default:
                        $XDG_DATA_HOME/deadlane, else ~/.local/share/deadlane)
  --data-dir DIR        where the analytics log and the window's log file are written
                        (default: $XDG_STATE_HOME/deadlane, else ~/.local/state/deadlane)
  --input FILE          a timeline of player input, one "T VERB ARGS" event a line:
                          key down|up NAME, touch ID began|moved|stationary|ended X Y,
                          tilt X, platform android|iphone|other, press NAME,
                          hold NAME, release NAME, slider NAME VALUE
  --record FILE         write a windowed run's input as such a timeline; recorded
                        with --dt, --input replays it to the same outcome
  --trace FILE          write what a player would see change as JSON Lines
  --list-controls       print the on-screen controls and what each calls
  --log-level LEVEL     debug, info, warning or error (default info); a window's
                        terminal shows warnings and errors, its log file this level
  --fullscreen          open the window full screen
  --no-vsync            do not wait for the display between frames
  --autoplay            let the bot play
  --no-pause-on-focus-loss
                        keep playing when the window loses the focus (also the stored
                        setting PauseOnFocusLoss 0); Escape pauses either way
  --bench               at the end of the run, print frames per second, heap allocations
                        per frame, peak memory and the time to the first frame; in a
                        window, the draw calls per frame too
  --screenshot FILE     save a picture of the screen ...
  --at T                ... T seconds into the run
  --version             print the version
  --help                print this text
)";
}

}  // namespace app
