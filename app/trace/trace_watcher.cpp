#include "app/trace/trace_watcher.h"

#include <cmath>

#include "app/cli/controls_list.h"
#include "app/trace/state_line.h"
#include "engine/object/world.h"
#include "engine/render/screen.h"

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
    if (const float scale = world.time().timeScale(); scale != timeScale_) {
        timeScale_ = scale;
        trace_.timeScale(scale);
    }
    const auto seconds = static_cast<long long>(std::floor(world.time().time() + kTimeEpsilon));
    if (seconds > wholeSeconds_) {
        wholeSeconds_ = seconds;
        TraceWriter::Line line = trace_.line("state");
        addState(world, refs_, line);
        trace_.write(line);
        trace_.flush();
    }
}

void TraceWatcher::traceControls(engine::World& world) {
    const engine::Vec2 screen{float(engine::Screen::width()), float(engine::Screen::height())};
    pressableControls(world, screen, pressable_);
    if (pressable_.empty() && pressableKey_.empty()) return;
    key_.clear();
    for (const auto& [name, centre] : pressable_) key_ += name + ',';
    key_ += std::to_string(engine::Screen::width()) + 'x' + std::to_string(engine::Screen::height());
    if (key_ == pressableKey_) return;
    pressableKey_ = key_;
    //     {"ev":"controls","screen":[1280,720],"at":{"Start":[640,86],...}}   centres, y up
    TraceWriter::Line line = trace_.line("controls");
    line["screen"] = {engine::Screen::width(), engine::Screen::height()};
    TraceWriter::Line at = TraceWriter::Line::object();
    for (const auto& [name, centre] : pressable_)
        if (!at.contains(name)) at[name] = {std::lround(centre.x), std::lround(centre.y)};
    line["at"] = std::move(at);
    trace_.write(line);
}

}  // namespace app
