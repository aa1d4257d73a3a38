#include "app/cli/options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "app/cli/shown_text.h"
#include "engine/core/time.h"

namespace app {
namespace {

bool readDouble(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(out);
}

/// Seconds as a number or a fraction ("1/60"), so that a frame time can be given exactly.
bool readSeconds(std::string_view text, double& out) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return readDouble(text, out);
    double num = 0, den = 0;
    if (!readDouble(text.substr(0, slash), num) || !readDouble(text.substr(slash + 1), den) || den == 0)
        return false;
    out = num / den;
    return std::isfinite(out);
}

template <class Int>
bool readInt(std::string_view text, Int& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && ptr == end;
}

/// The shortest text that reads back as d: "2", "0.5", "1e+19".
std::string number(double d) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, d).ptr);
}

constexpr int kMaxScreenSide = 16384;  /// pixels
/// seconds: a shorter frame time makes a run of any length take forever
constexpr double kMinDt = 1e-4;

/// What each valued option expects, as its error message says it.
struct Expects {
    const char* name;
    const char* text;
};
constexpr Expects kExpects[] = {
    {"--seed", "a whole number"},
    {"--dt", "a number of seconds from 0.0001 to the longest frame (1/3), or a fraction such as 1/60"},
    {"--width", "a width in pixels"},
    {"--height", "a height in pixels"},
    {"--seconds", "a number of seconds"},
    {"--frames", "a whole number of frames"},
    {"--settings-dir", "a directory"},
    {"--data-dir", "a directory"},
    {"--input", "a file"},
    {"--replay", "a file"},
    {"--trace", "a file"},
    {"--record", "a file"},
    {"--screenshot", "a file"},
    {"--at", "a number of seconds"},
    {"--log-level", "debug, info, warning or error"},
};

std::string needs(std::string_view name) {
    for (const Expects& e : kExpects)
        if (name == e.name) return std::string(name) + " needs " + e.text;
    return std::string(name) + " needs a value";
}

/// The command line, read into o. Each value is checked as it is read; a bad one throws a ValidationError
/// whose text is the whole message.
void define(CLI::App& cli, Options& o) {
    cli.set_help_flag();  // --help is an option like the others: the caller prints the text
    cli.allow_extras();   // so that an unknown option is named in our words
    cli.get_formatter()->column_width(26);
    cli.get_formatter()->label("OPTIONS", "options");

    // A valued option: its text goes through read, which says whether it fits.
    const auto valued = [&](const char* name, const char* type, const char* help, auto read) {
        cli.add_option_function<std::string>(
               name,
               [name, read](const std::string& v) {
                   if (!read(v)) throw CLI::ValidationError(needs(name) + ", not " + shownText(v));
               },
               help)
            ->type_name(type)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    };
    const auto text = [](std::string& target) {
        return [&target](const std::string& v) {
            target = v;
            return !v.empty();
        };
    };
    const auto seconds = [](std::optional<double>& target) {
        return [&target](const std::string& v) {
            double d = 0;
            if (!readDouble(v, d) || d < 0) return false;
            target = d;
            return true;
        };
    };
    const auto side = [](int& target) {
        return [&target](const std::string& v) {
            int n = 0;
            if (!readInt(v, n) || n <= 0 || n > kMaxScreenSide) return false;
            target = n;
            return true;
        };
    };

    cli.add_flag("--headless", o.headless, "no window or sound; run as fast as possible");
    valued("--seed", "N", "seed of the game's random draws (default 1)",
           [&o](const std::string& v) { return readInt(v, o.seed); });
    valued("--dt", "S",
           "frame time in seconds or a fraction, 0.0001 to 1/3 (default 1/60); a window steps it too",
           [&o](const std::string& v) {
               // The frame loop clamps longer frames, so real time would no longer be frames x dt.
               double d = 0;
               if (!readSeconds(v, d) || d < kMinDt || d > engine::TimeSettings{}.maximumDeltaTime)
                   return false;
               o.dt = d;
               o.fixedDt = true;
               return true;
           });
    valued("--width", "W", "screen width in pixels (default 1280)", side(o.width));
    valued("--height", "H", "screen height in pixels (default 720)", side(o.height));
    valued("--seconds", "S", "stop after S seconds of real time", seconds(o.seconds));
    valued("--frames", "N", "stop after N frames", [&o](const std::string& v) {
        uint64_t n = 0;
        if (!readInt(v, n) || n > kMaxFrames) return false;
        o.frames = n;
        return true;
    });
    valued("--settings-dir", "DIR",
           "where the settings and the record are kept (default ~/.local/share/deadlane)",
           text(o.settingsDir));
    valued("--data-dir", "DIR",
           "where the analytics log and the log file go (default ~/.local/state/deadlane)", text(o.dataDir));
    valued("--input", "FILE", "a timeline of player input, one \"T VERB ARGS\" event a line (below)",
           text(o.inputFile));
    valued("--replay", "FILE", "watch a kept run, such as best-run.replay beside the settings",
           text(o.replayFile));
    valued("--trace", "FILE", "write what a player would see change as JSON Lines", text(o.traceFile));
    valued("--record", "FILE", "write a windowed run's player input as a timeline for --input",
           text(o.recordFile));
    cli.add_flag("--list-controls", o.listControls, "print the on-screen controls and what each calls");
    valued("--log-level", "LEVEL", "debug, info, warning or error (default info)",
           [&o](const std::string& v) { return engine::log::parseLevel(v, o.logLevel); });
    cli.add_flag("--fullscreen", o.fullscreen, "open the window full screen");
    cli.add_flag_callback(
        "--no-vsync", [&o] { o.vsync = false; }, "do not wait for the display between frames");
    cli.add_flag("--autoplay", o.autoplay, "let the bot play");
    cli.add_flag_callback(
        "--no-pause-on-focus-loss", [&o] { o.pauseOnFocusLoss = false; },
        "keep playing when the window loses the focus (Escape still pauses)");
    cli.add_flag("--bench", o.bench,
                 "at the end, print frame rate, allocations, memory, start-up time (and draw calls)");
    valued("--screenshot", "FILE", "save the window's picture as a PNG and quit", text(o.screenshotFile));
    valued("--at", "T", "... T seconds into the run (default 0)", seconds(o.screenshotAt));
    cli.add_flag("--version", o.version, "print the version");
    cli.add_flag("-h,--help", o.help, "print this text");
}

/// What no single value shows: options that do not go together, and runs too long to count.
bool checkTogether(const Options& o, std::string& error) {
    if (o.seconds && o.frames) {
        error = "--seconds and --frames cannot be used together";
        return false;
    }
    if (o.seconds && *o.seconds / o.dt > static_cast<double>(kMaxFrames)) {
        error = "--seconds " + number(*o.seconds) + " is more than " + std::to_string(kMaxFrames) +
                " frames at this frame time";
        return false;
    }
    if (!o.replayFile.empty() && (!o.inputFile.empty() || o.autoplay || !o.recordFile.empty())) {
        error =
            "--replay plays a kept run's own input: it goes with neither --input, --autoplay nor --record";
        return false;
    }
    if (o.screenshotAt && o.screenshotFile.empty()) {
        error = "--at needs --screenshot: it says when to take it";
        return false;
    }
    // Window options with --headless would be ignored without a word: a record never written.
    const std::pair<bool, const char*> windowOnly[] = {{!o.screenshotFile.empty(), "--screenshot"},
                                                       {!o.recordFile.empty(), "--record"},
                                                       {o.fullscreen, "--fullscreen"}};
    for (const auto& [given, name] : windowOnly)
        if (given && o.headless) {
            error = std::string(name) +
                    " needs a window, and --headless opens none (with no display: SDL_VIDEODRIVER=offscreen)";
            return false;
        }
    if (o.screenshotAt) {
        std::optional<double> end = o.seconds;
        if (o.frames && o.fixedDt) end = static_cast<double>(*o.frames) * o.dt;
        if (end && *o.screenshotAt > *end + 1e-9) {
            error = "--at " + number(*o.screenshotAt) + " is past the end of the run, " + number(*end) +
                    " seconds in";
            return false;
        }
    }
    return true;
}

/// A valued option given as a word of its own.
bool takesValue(std::string_view arg) {
    return std::any_of(std::begin(kExpects), std::end(kExpects),
                       [arg](const Expects& e) { return arg == e.name; });
}

/// What CLI11 would misread: an empty value after '=', or an option in a value's place, taken as the value.
bool checkValuesGiven(const std::vector<std::string>& args, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.starts_with("--") && arg.size() > 3 && arg.back() == '=' && arg.find('=') == arg.size() - 1) {
            error = needs(std::string_view(arg).substr(0, arg.size() - 1));
            return false;
        }
        // "--settings-dir --autoplay" is a forgotten value far more often than a folder named so (-h, the
        // one short option, too).
        if (takesValue(arg) && i + 1 < args.size() &&
            (args[i + 1].starts_with("--") || args[i + 1] == "-h")) {
            error = needs(arg) + ", not the option " + shownText(args[i + 1]) +
                    " (a value that begins with -- goes after '=': " + arg + "=--...)";
            return false;
        }
    }
    return true;
}

}  // namespace

bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    if (!checkValuesGiven(args, error)) return false;
    Options o;
    CLI::App cli("", "deadlane");
    define(cli, o);
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first
        cli.parse(reversed);
    } catch (const CLI::ValidationError& e) {
        error = e.what();
        return false;
    } catch (const CLI::ArgumentMismatch& e) {
        // "--seed: 1 required N missing": a value is missing
        const std::string what = e.what();
        error = needs(what.substr(0, what.find(':')));
        return false;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return false;
    }
    if (const std::vector<std::string> extra = cli.remaining(); !extra.empty()) {
        error = "unknown option " + shownText(extra.front()) + " (see --help)";
        return false;
    }
    if (!checkTogether(o, error)) return false;
    out = std::move(o);
    return true;
}

std::string usageText() {
    Options ignored;
    CLI::App cli(
        "Runs the game in a window, or with --headless on null backends with a fixed frame time.\n"
        "In the window: F11 or Alt+Enter toggles full screen, Escape pauses; a gamepad plays too.",
        "deadlane");
    define(cli, ignored);
    cli.footer(
        "A value goes after its option or after '=': --seed 5 or --seed=5; one that begins with -- only "
        "after\n"
        "'=' (--trace=--t). The directories' defaults follow $XDG_DATA_HOME and $XDG_STATE_HOME. With no\n"
        "display, SDL_VIDEODRIVER=offscreen draws offscreen.\n"
        "\n"
        "Input timeline verbs: key down|up NAME, touch ID began|moved|stationary|ended X Y, tilt X,\n"
        "platform android|iphone|other, press NAME, hold NAME, release NAME, slider NAME VALUE.");
    return cli.help();
}

}  // namespace app
