#pragma once
// The diagnostic log: plain lines, to stderr and to any attached sink (the trace writer).

#include <functional>
#include <string_view>

namespace engine::log {

enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3 };

using Sink = std::function<void(Level, std::string_view)>;

/// Writes one line (no trailing newline expected) to stderr, if at or above the stderr level, and to every
/// sink.
void write(Level level, std::string_view text);

inline void debug(std::string_view text) {
    write(Level::Debug, text);
}
inline void info(std::string_view text) {
    write(Level::Info, text);
}
inline void warning(std::string_view text) {
    write(Level::Warning, text);
}
inline void error(std::string_view text) {
    write(Level::Error, text);
}

/// Returns an id for removeSink. Sinks see every level.
int addSink(Sink sink);
void removeSink(int id);

/// Lines below this level are not printed to stderr (sinks still get them). Default: Info.
void setStderrLevel(Level level);
Level stderrLevel();

/// Parses "debug", "info", "warning" or "error"; false when the text is none of them.
bool parseLevel(std::string_view text, Level& out);
/// "debug", "info", "warning" or "error", as parseLevel reads them.
const char* levelName(Level level);

}  // namespace engine::log
