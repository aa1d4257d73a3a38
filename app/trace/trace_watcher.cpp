/*
 * Compares the world with what was last traced at the end of every frame, and writes a line
 * through the TraceWriter only where something differs. endFrame looks at the screen, the
 * controls, the laser and the time scale, then at whole seconds of scaled time. Each check keeps
 * its last traced value in a member and updates it when it writes. The state line is followed by a
 * flush, so lines written since the last one leave the stream's buffer with it at the latest.
 */
#include "app/trace/trace_watcher.h"

#include <cmath>

#include "app/cli/controls_list.h"
#include "app/trace/state_line.h"
#include "engine/object/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "game/weapons/shootter.h"

namespace app {
namespace {

// Scaled time is a sum of frame times: the frame that should read 1 s may read 0.9999999.
constexpr double kTimeEpsilon = 1e-9;  /// seconds

}  // namespace

void TraceWatcher::endFrame(engine::World& world) {
    if (const content::ShownScreen s = content::shownScreen(refs_); s != screen_) {
        screen_ = s;
        if (s != content::ShownScreen::None) trace_.screen(content::screenName(s));
    }
    traceControls(world);
    traceLaser();
    if (const float scale = world.time().timeScale(); scale != timeScale_) {
        timeScale_ = scale;
        trace_.timeScale(scale);
    }
    // A sum of 0.9999999999 plus the epsilon floors to 1, where the bare sum would give 0 and put
    // the state line off by a frame.
    const auto seconds = static_cast<long long>(std::floor(world.time().time() + kTimeEpsilon));
    // A frame that jumps from 1.9 to 4.2 traces one line, not three. Second 0 gets none, as the
    // count starts there.
    if (seconds > wholeSeconds_) {
        wholeSeconds_ = seconds;
        TraceWriter::Line line = trace_.line("state");
        addState(world, refs_, line);
        trace_.write(line);
        trace_.flush();
    }
}

void TraceWatcher::traceLaser() {
    const game::Shootter* gun = refs_.shooter.get();
    const engine::LineRenderer* line = gun ? gun->laser.get() : nullptr;
    const engine::Object* on = gun ? gun->laserHit.object() : nullptr;
    // the line is drawn only while the gun is out and its sight runs
    const bool shown = line && line->isActiveAndEnabled() && gun->isActiveAndEnabled();
    // A hidden line and a shown one that strikes nothing both give the empty tag, so going from
    // one to the other traces nothing; nor does moving between two objects of the same tag.
    const std::string_view tag = shown && on ? std::string_view(on->tag()) : std::string_view();
    if (tag == laserOn_) return;
    laserOn_ = tag;
    //     {"ev":"laser","on":"Zombie"}   what a shot fired now would strike; null for nothing
    TraceWriter::Line l = trace_.line("laser");
    l["on"] = tag.empty() ? TraceWriter::Line() : TraceWriter::Line(tag);
    trace_.write(l);
}

void TraceWatcher::traceControls(engine::World& world) {
    const engine::Vec2 screen{float(engine::Screen::width()), float(engine::Screen::height())};
    pressableControls(world, screen, pressable_);
    // When the last control goes away the old key is not empty, so a line with empty "at" and
    // "touch" still tells the reader.
    if (pressable_.empty() && pressableKey_.empty()) return;
    key_.clear();
    // Rounding to whole pixels keeps smaller shifts from tracing a line. One control makes a key
    // like "Start 640 86 340 100,1280x720".
    for (const PressableControl& c : pressable_)
        key_ += c.name + ' ' + std::to_string(std::lround(c.centre.x)) + ' ' +
                std::to_string(std::lround(c.centre.y)) + ' ' + std::to_string(std::lround(c.touchSize.x)) +
                ' ' + std::to_string(std::lround(c.touchSize.y)) + ',';
    key_ += std::to_string(engine::Screen::width()) + 'x' + std::to_string(engine::Screen::height());
    if (key_ == pressableKey_) return;
    pressableKey_ = key_;
    //     {"ev":"controls","screen":[1280,720],"at":{"Start":[640,86],...},"touch":{"Start":[340,100],...}}
    // centres, y up, and the touch areas' sizes, in pixels
    TraceWriter::Line line = trace_.line("controls");
    line["screen"] = {engine::Screen::width(), engine::Screen::height()};
    TraceWriter::Line at = TraceWriter::Line::object();
    TraceWriter::Line touch = TraceWriter::Line::object();
    for (const PressableControl& c : pressable_) {
        // The first control of a name keeps its place in the line, though the key above covers its
        // namesakes too.
        if (at.contains(c.name)) continue;
        at[c.name] = {std::lround(c.centre.x), std::lround(c.centre.y)};
        touch[c.name] = {std::lround(c.touchSize.x), std::lround(c.touchSize.y)};
    }
    line["at"] = std::move(at);
    line["touch"] = std::move(touch);
    trace_.write(line);
}

}  // namespace app
