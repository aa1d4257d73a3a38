/*
 * Turns the input state of each frame into the text lines that the timeline parser reads back.
 * Each frame it walks a fixed key table, the current touches, the screen size and the tilt, and
 * writes a line for what changed. Size and tilt are compared with the values last written, so a
 * steady run adds nothing to the stream.
 */
#include "app/script/input_recorder.h"

#include <cstdio>
#include <string_view>

#include "engine/object/world.h"
#include "engine/render/screen.h"

namespace app {
namespace {

// Only keys in this table are recorded. Each name is written into a key line, so
// engine::Input::keyFromName has to accept it, or parsing the recording fails at that line.
constexpr std::pair<engine::Key, const char*> kKeys[] = {
    {engine::Key::A, "A"},
    {engine::Key::D, "D"},
    {engine::Key::W, "W"},
    {engine::Key::S, "S"},
    {engine::Key::R, "R"},
    {engine::Key::Left, "Left"},
    {engine::Key::Right, "Right"},
    {engine::Key::Up, "Up"},
    {engine::Key::Down, "Down"},
    {engine::Key::LeftControl, "LeftControl"},
    {engine::Key::LeftShift, "LeftShift"},
    {engine::Key::Space, "Space"},
    {engine::Key::Return, "Return"},
};

// These words must stay the ones readArgs accepts for a touch line.
const char* phaseName(engine::TouchPhase phase) {
    switch (phase) {
        case engine::TouchPhase::Began:
            return "began";
        case engine::TouchPhase::Moved:
            return "moved";
        case engine::TouchPhase::Stationary:
            return "stationary";
        default:
            return "ended";  // a finger let go or taken away (the window paused)
    }
}

}  // namespace

InputRecorder::InputRecorder(const engine::Input& input, std::ostream& out) : input_(input), out_(out) {}

void InputRecorder::writeHeader(int width, int height, double dt, bool fixedDt, uint64_t seed) {
    // Remembered so that beginFrame writes a screen line only when the size departs from the one
    // in the header. Without this call both stay 0, and the first frame with a real size writes
    // one.
    width_ = width;
    height_ = height;
    char text[256];
    std::snprintf(text, sizeof text,
                  "# deadlane input, recorded at %dx%d with seed %llu%s\n# replay: deadlane --input FILE "
                  "--width %d --height %d --seed %llu --dt %.17g\n",
                  width, height, static_cast<unsigned long long>(seed),
                  fixedDt ? "" : " on the clock (record with --dt for an exact replay)", width, height,
                  static_cast<unsigned long long>(seed), dt);
    out_ << text;
}

void InputRecorder::line(double t, const char* text) {
    char stamp[40];
    // Seventeen significant digits bring a double back unchanged, so the replay compares against
    // the same time.
    std::snprintf(stamp, sizeof stamp, "%.17g ", t);
    out_ << stamp << text << '\n';
}

void InputRecorder::beginFrame(engine::World& world) {
    // the timeline applies an event in the first frame whose real time reaches its stamp: this one
    const double t = world.time().realTime();
    char text[96];
    for (const auto& [key, name] : kKeys) {
        const bool down = input_.getKeyDown(key), up = input_.getKeyUp(key);
        if (!down && !up) continue;
        // both in one frame: the order that leaves the key as it is now
        const bool held = input_.getKey(key);
        // A key tapped within one frame is not held now, so this writes down and the line below
        // writes up. A held key let go and pressed again gets up, then down.
        if (down && up) {
            std::snprintf(text, sizeof text, "key %s %s", held ? "up" : "down", name);
            line(t, text);
        }
        std::snprintf(text, sizeof text, "key %s %s", held ? "down" : "up", name);
        line(t, text);
    }
    for (const engine::Touch& touch : input_.touches()) {
        // A resting finger has nothing new to replay.
        if (touch.phase == engine::TouchPhase::Stationary) continue;
        std::snprintf(text, sizeof text, "touch %d %s %.9g %.9g", touch.fingerId, phaseName(touch.phase),
                      touch.position.x, touch.position.y);
        line(t, text);
    }
    // a window resized or made full screen: where a finger lands, and how far a drag aims, follow it
    if (engine::Screen::width() != width_ || engine::Screen::height() != height_) {
        width_ = engine::Screen::width();
        height_ = engine::Screen::height();
        std::snprintf(text, sizeof text, "screen %d %d", width_, height_);
        line(t, text);
    }
    const float tilt = input_.acceleration().x;
    // Starts from 0, so a device that stays level writes no tilt line.
    if (tilt != tilt_) {
        tilt_ = tilt;
        std::snprintf(text, sizeof text, "tilt %.9g", tilt);
        line(t, text);
    }
}

}  // namespace app
