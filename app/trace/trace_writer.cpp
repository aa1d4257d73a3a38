/*
 * Turns what happens in a run into JSON objects, one to a line, on the stream it was given. Each
 * event takes the same path: line() makes an object with the time stamps and the kind, the caller
 * adds its keys, and write() prints it. The constructor and attach() register lambdas that hold
 * this pointer, so the destructor has to take them off again. currentWriter() keeps the
 * process-wide writer through which free functions such as traceMessage reach it.
 */
#include "app/trace/trace_writer.h"

#include <cmath>

#include "engine/object/world.h"
#include "engine/platform/analytics.h"
#include "engine/platform/settings_record.h"
#include "engine/platform/settings_store.h"
#include "engine/ui/widgets.h"

namespace app {
namespace {

TraceWriter*& currentWriter() {
    static TraceWriter* writer = nullptr;
    return writer;
}

// Microseconds are finer than any frame, and spare readers of the trace 0.30000000000000004.
double stamp(double seconds) {
    // 0.30000000000000004 scales to about 300000, rounds to exactly that and comes back as 0.3.
    return std::round(seconds * 1e6) / 1e6;
}

}  // namespace

TraceWriter::TraceWriter(std::ostream& out, const engine::World& world, engine::log::Level logLevel)
    : out_(out), world_(world), logLevel_(logLevel), previous_(currentWriter()) {
    // The writer that was current is kept in previous_ and becomes current again when this one
    // ends.
    currentWriter() = this;
    engine::TextLabel::setChangeListener([this](const engine::TextLabel& label, const std::string& text) {
        Line l = line("label");
        l["path"] = label.object().path();
        l["text"] = text;
        write(l);
    });
    engine::Slider::setChangeListener([this](const engine::Slider& slider, float value) {
        Line l = line("slider");
        l["name"] = slider.object().name();
        l["value"] = engine::settings_record::floatToJson(value);
        write(l);
    });
    logSink_ = engine::log::addSink([this](engine::log::Level level, std::string_view text) {
        // Levels are ordered by severity, so a line below the asked level is dropped before any
        // object is built.
        if (level < logLevel_) return;
        Line l = line("log");
        l["level"] = engine::log::levelName(level);
        l["text"] = text;
        write(l);
    });
}

TraceWriter::~TraceWriter() {
    engine::TextLabel::setChangeListener(nullptr);
    engine::Slider::setChangeListener(nullptr);
    engine::log::removeSink(logSink_);
    // These pointers are set only by attach(). An attached store or sink must outlive the writer,
    // since it is called here.
    if (settings_) settings_->setWriteListener(nullptr);
    if (analytics_) analytics_->setListener(nullptr);
    if (currentWriter() == this) currentWriter() = previous_;
    out_.flush();
}

void TraceWriter::attach(engine::SettingsStore& settings) {
    settings_ = &settings;
    settings.setWriteListener([this](std::string_view key, double value) {
        Line l = line("setting");
        // Whole floats lose their fraction as well: 3.0 is written as 3, while 12.5 stays as it
        // is. The bound keeps the cast within range, and leaves infinities as doubles.
        l["key"] = key;
        // Ints arrive exactly as doubles; keep them integers in the trace.
        if (std::trunc(value) == value && std::abs(value) < 2147483648.0)
            l["value"] = static_cast<int64_t>(value);
        else
            l["value"] = value;
        write(l);
    });
}

void TraceWriter::attach(engine::Analytics& analytics) {
    analytics_ = &analytics;
    analytics.setListener([this](std::string_view kind, std::string_view name, const nlohmann::json& fields) {
        Line l = line("analytics");
        // An event without a name is listed under its kind, so "name" is never left empty while
        // the kind has text.
        l["name"] = name.empty() ? kind : name;
        l["kind"] = kind;
        // A field called "t", "ev", "name" or the like is left out, so an event cannot overwrite
        // the stamps or its own name and kind.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            if (!l.contains(it.key())) l[it.key()] = it.value();
        write(l);
    });
}

// Line keeps its keys in the order they are added, which is why the stamps and "ev" lead every
// line.
TraceWriter::Line TraceWriter::line(std::string_view ev) const {
    const engine::Time& time = world_.time();
    Line l;
    l["t"] = stamp(time.time());
    l["rt"] = stamp(time.realTime());
    l["f"] = time.frameCount();
    l["ev"] = ev;
    return l;
}

// An indent of -1 prints the object without line breaks, and those inside strings are escaped, so
// one object stays one line. With the default error handler dump() would throw on bad UTF-8.
void TraceWriter::write(const Line& line) {
    // A label may hold bytes that are not UTF-8; the trace stays valid JSON all the same.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void TraceWriter::message(const std::string& text) {
    Line l = line("message");
    l["text"] = text;
    write(l);
}

void TraceWriter::screen(std::string_view name) {
    Line l = line("screen");
    l["name"] = name;
    write(l);
}

void TraceWriter::timeScale(float scale) {
    Line l = line("timescale");
    l["value"] = engine::settings_record::floatToJson(scale);
    write(l);
}

void TraceWriter::hit(std::string_view by, std::string_view what, std::string_view zone, const bool* alive) {
    Line l = line("hit");
    l["by"] = by;
    l["what"] = what;
    l["zone"] = zone;
    // Three outcomes are told apart: true, false, and null when the caller passes no pointer.
    l["alive"] = alive ? Line(*alive) : Line(nullptr);
    write(l);
}

void TraceWriter::crash(std::string_view into) {
    Line l = line("crash");
    l["into"] = into;
    write(l);
}

void TraceWriter::haptic(std::string_view kind, float strength, float seconds) {
    Line l = line("haptic");
    l["kind"] = kind;
    l["strength"] = engine::settings_record::floatToJson(strength);
    l["seconds"] = engine::settings_record::floatToJson(seconds);
    write(l);
}

TraceWriter* TraceWriter::current() {
    return currentWriter();
}

// Without a current writer the message is dropped, so callers need not know whether the run is
// traced.
void traceMessage(const std::string& text) {
    if (TraceWriter* writer = TraceWriter::current()) writer->message(text);
}

}  // namespace app
