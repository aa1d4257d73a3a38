#pragma once
// Records log lines while it lives, for tests that check what the engine reports.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.h"

namespace engine::test {

class LogLines {
public:
    explicit LogLines(log::Level atLeast = log::Level::Warning) {
        id_ = log::addSink([this, atLeast](log::Level level, std::string_view text) {
            if (level >= atLeast) lines.emplace_back(text);
        });
    }
    ~LogLines() { log::removeSink(id_); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<std::string> lines;

private:
    int id_ = 0;
};

}  // namespace engine::test
