/*
 * Sends each line to stderr, filtered by level, and then unfiltered to the attached sinks in the
 * order they were added. All calls share one state behind one lock, which is held while sinks run,
 * so lines from different threads do not mix and a slow sink delays other writers.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine::log {
namespace {

struct SinkEntry {
    int id;
    Sink sink;
};

struct State {
    Level stderrLevel = Level::Info;
    int nextId = 1;
    std::vector<SinkEntry> sinks;
    bool writing = false;  // a sink that logs must not recurse forever
    // Lines come from worker threads too (the analytics writer, the font baker). Recursive: a sink may
    // log or add a sink.
    std::recursive_mutex lock;
};

State& state() {
    // Built on first use, so logging from another file's static initialiser works.
    static State s;
    return s;
}

}  // namespace

void write(Level level, std::string_view text) {
    State& s = state();
    const std::lock_guard guard(s.lock);
    // Relies on the enum's order: at Info (1), Warning (2) prints and Debug (0) does not.
    if (level >= s.stderrLevel) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
    }
    // Only a sink's own call can find this set, since other threads wait at the lock; its line
    // reaches stderr but no sink.
    if (s.writing) return;
    s.writing = true;
    for (auto& entry : s.sinks) entry.sink(level, text);
    s.writing = false;
}

int addSink(Sink sink) {
    State& s = state();
    const std::lock_guard guard(s.lock);
    // Ids are not reused, so removing one twice does nothing.
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink)});
    return id;
}

void removeSink(int id) {
    const std::lock_guard guard(state().lock);
    auto& sinks = state().sinks;
    std::erase_if(sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void setStderrLevel(Level level) {
    const std::lock_guard guard(state().lock);
    state().stderrLevel = level;
}
Level stderrLevel() {
    const std::lock_guard guard(state().lock);
    return state().stderrLevel;
}

const char* levelName(Level level) {
    switch (level) {
        case Level::Debug:
            return "debug";
        case Level::Info:
            return "info";
        case Level::Warning:
            return "warning";
        case Level::Error:
            return "error";
    }
    return "info";
}

bool parseLevel(std::string_view text, Level& out) {
    static constexpr std::pair<std::string_view, Level> kNames[] = {
        {"debug", Level::Debug}, {"info", Level::Info}, {"warning", Level::Warning}, {"error", Level::Error}};
    for (auto& [name, level] : kNames) {
        // Exact, case-sensitive match; out stays untouched when nothing fits.
        if (name == text) {
            out = level;
            return true;
        }
    }
    return false;
}

}  // namespace engine::log
