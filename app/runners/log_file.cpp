/*
 * Copies log lines to a file through a sink that lives as long as the object, each stamped with
 * the seconds since it was made.
 */
#include "app/runners/log_file.h"

#include <cstdio>
#include <string>

#include "engine/platform/shown_text.h"

namespace app {

// Errors from making the folder and moving the old file are not acted on; whether the new file
// opens decides. On failure sink_ stays -1.
LogFile::LogFile(const std::filesystem::path& file, engine::log::Level atLeast)
    : opened_(std::chrono::steady_clock::now()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (std::filesystem::exists(file, ec))
        std::filesystem::rename(file, file.string() + kPreviousLogSuffix, ec);
    out_.open(file, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out_) {
        engine::log::warning("log: cannot write " + engine::shownPath(file) +
                             "; logging to the terminal only");
        return;
    }
    // The sink holds this object's address, so the object must stay where it is; copying is
    // deleted.
    sink_ = engine::log::addSink([this, atLeast](engine::log::Level level, std::string_view text) {
        if (level < atLeast || !out_) return;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - opened_).count();
        char stamp[32];
        // 12.3456 s becomes "12.346", padded to nine places so the lines align.
        std::snprintf(stamp, sizeof stamp, "%9.3f ", seconds);
        // Flushed a line at a time: the file is read after a crash, when a buffer would be lost.
        out_ << stamp << engine::log::levelName(level) << ": " << text << '\n' << std::flush;
    });
}

// Runs before out_ is destroyed, so the sink is gone before its stream.
LogFile::~LogFile() {
    if (sink_ >= 0) engine::log::removeSink(sink_);
}

}  // namespace app
