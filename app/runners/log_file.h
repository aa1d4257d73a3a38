#pragma once
// The diagnostic log copied to a file for the length of a windowed run, where a player who started the
// game from a desktop menu (no terminal) can still find it. Each run starts the file afresh; the previous
// run's file is kept beside it as `<name>.1`.

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace app {

/// the log file's name in the data dir, and what the previous run's copy adds to it
inline constexpr const char* kLogFileName = "deadlane.log";
inline constexpr const char* kPreviousLogSuffix = ".1";

class LogFile {
public:
    /// Lines at or above `atLeast` go to the file. A file that cannot be made costs one warning, no more.
    LogFile(const std::filesystem::path& file, engine::log::Level atLeast);
    ~LogFile();
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool isOpen() const { return sink_ >= 0; }

private:
    std::ofstream out_;
    std::chrono::steady_clock::time_point opened_;
    int sink_ = -1;
};

}  // namespace app
