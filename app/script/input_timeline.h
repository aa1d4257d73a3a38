#pragma once
// A scripted run's player input: one event a line, `T VERB ARGS`, T in real seconds since start.
//
//     0.5  key down Left           key down|up NAME (engine key names: A, Left, LeftControl, ...)
//     1    touch 0 began 640 360   touch ID began|moved|stationary|ended X Y (pixels, origin bottom-left)
//     2    tilt -0.3               accelerometer x in g
//     2    platform android        android|iphone|other
//     3    press StartButton       a tap on the on-screen control of that name
//     4    hold FlameButton        a finger goes down on it and stays ...
//     6    release FlameButton     ... until this
//     7    slider Sensitivity 0.8  sets the slider on the object of that name
//     9    quit                    the pause overlay's Quit to start: ends the run (or leaves the training)
//     10   screen 1920 1080        the screen's new size in pixels (a window resized or made full screen)
//
// Blank lines and lines starting with '#' are skipped. Names run to the end of the line (a slider's name
// to its value), so they may hold spaces.

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input.h"

namespace app {

struct TimelineEvent {
    enum class Verb { Key, Touch, Tilt, Platform, Press, Hold, Release, Slider, Quit, Screen };

    /// real seconds since start
    double t = 0;
    /// in the file, for messages
    int line = 0;
    Verb verb = Verb::Key;
    engine::Key key = engine::Key::A;
    /// key down, for Verb::Key
    bool down = false;
    int fingerId = 0;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    /// screen pixels, for Verb::Touch
    engine::Vec2 position{0.f};
    /// the tilt (g) or the slider value
    float value = 0;
    engine::Platform platform = engine::Platform::Other;
    /// pixels, for Verb::Screen
    int width = 0, height = 0;
    /// the control's object name
    std::string name;
};

/// Events in the order they apply: by time, then as in the file.
using Timeline = std::vector<TimelineEvent>;

/// pixels: the longest side a screen line may give
inline constexpr int kMaxScreenSide = 16384;

/// bytes: a timeline beyond this is refused unread (a day of dense input is a few megabytes)
inline constexpr std::size_t kMaxTimelineBytes = std::size_t{64} << 20;

/// False with "<fileName>:<line>: <reason>" at the first bad line; out is then left as it was. Text quoted
/// in the reason is cut short and escaped. A leading UTF-8 byte order mark is skipped.
bool parseTimeline(std::string_view text, std::string_view fileName, Timeline& out, std::string& error);

/// Reads and parses a timeline file; false with a one-line reason when it is missing, not a regular file
/// (a FIFO or a device is refused at once), larger than kMaxTimelineBytes, unreadable or bad.
bool loadTimeline(const std::string& path, Timeline& out, std::string& error);

/// What the scene's on-screen controls are called: every object under a canvas (what press, hold and
/// release may name), and those of them that are sliders.
struct ControlNames {
    std::set<std::string, std::less<>> controls;
    std::set<std::string, std::less<>> sliders;
};

/// False with "<fileName>:<line>: <reason>" at the first event that names a control the scene lacks, so
/// that a misspelt name is refused before the run rather than logged in the middle of it.
bool checkControlNames(const Timeline& timeline, const ControlNames& names, std::string_view fileName,
                       std::string& error);

}  // namespace app
