#include "engine/platform/analytics.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/shown_text.h"

namespace engine {
namespace {

using json = nlohmann::json;

Analytics* g_current = nullptr;

/// bytes each of the two line buffers holds before it grows: far more than a game writes between two
/// wake-ups of the writer
constexpr std::size_t kBufferRoom = std::size_t{16} * 1024;

double secondsSinceEpoch() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

const json& noFields() {
    static const json empty = json::object();
    return empty;
}

bool needsEscaping(std::string_view s) {
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') return true;
    }
    return false;
}

void appendString(std::string& out, std::string_view s) {
    if (!needsEscaping(s)) {
        out += '"';
        out += s;
        out += '"';
        return;
    }
    // Names come from game code and may hold any bytes; a bad UTF-8 sequence must not lose the line.
    out += json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
}

template <class Number>
void appendNumber(std::string& out, Number value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    out.append(text, ec == std::errc() ? end : text);
}

void appendValue(std::string& out, const json& value) {
    if (value.is_boolean()) {
        out += value.get<bool>() ? "true" : "false";
    } else if (value.is_number_unsigned()) {
        appendNumber(out, value.get<json::number_unsigned_t>());
    } else if (value.is_number_integer()) {
        appendNumber(out, value.get<json::number_integer_t>());
    } else {
        out += value.dump(-1, ' ', false, json::error_handler_t::replace);
    }
}

/// A JSON number that reads back as a float: the shortest text that round-trips, with ".0" on a whole one.
void appendSeconds(std::string& out, double seconds) {
    const std::size_t start = out.size();
    appendNumber(out, seconds);
    if (out.find_first_of(".e", start) == std::string::npos) out += ".0";
}

}  // namespace

Analytics::Analytics() = default;

Analytics::Analytics(std::filesystem::path file) : path_(std::move(file)) {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    // Never through a link planted at the name, and closed on exec, as the other files are.
    std::string error;
    const int fd = atomic_file::openAppend(path_, error);
    if (fd >= 0) file_ = ::fdopen(fd, "a");
    if (!file_) {
        if (fd >= 0) {
            error = "cannot open " + shownPath(path_) + ": " + std::strerror(errno);
            ::close(fd);
        }
        log::error("analytics: " + error + "; events will not be recorded");
        return;
    }
    queued_.reserve(kBufferRoom);
    outgoing_.reserve(kBufferRoom);
#ifndef __EMSCRIPTEN__
    writer_ = std::thread([this] { writerLoop(); });
#endif
}

Analytics::~Analytics() {
    if (writer_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        writer_.join();
        reportWriteFailure();
    }
    if (file_) std::fclose(file_);
    if (g_current == this) g_current = nullptr;
}

void Analytics::gameStarted() {
    report("game_started", "", noFields());
}

void Analytics::gameFinished(bool levelCompleted, int score) {
    report("game_finished", "", {{"level_completed", levelCompleted}, {"score", score}});
}

void Analytics::customEvent(std::string_view name) {
    report("custom", name, noFields());
}

void Analytics::report(std::string_view kind, std::string_view name, const json& fields) {
    if (listener_) listener_(kind, name, fields);
    if (!file_) return;
    reportWriteFailure();
    {
        std::lock_guard lock(mutex_);
        appendLine(kind, name, fields);
    }
    if (!writer_.joinable()) {
        writeInline();
        return;
    }
    wake_.notify_one();
}

void Analytics::writeInline() {
    if (std::fwrite(queued_.data(), 1, queued_.size(), file_) != queued_.size() || std::fflush(file_) != 0) {
        if (!writeErrno_) writeErrno_ = errno ? errno : EIO;
        std::clearerr(file_);
    }
    queued_.clear();
    reportWriteFailure();
}

void Analytics::appendLine(std::string_view kind, std::string_view name, const json& fields) {
    // keys in sorted order, as a JSON document of the event would print them
    queued_ += "{\"event\":";
    appendString(queued_, kind);
    if (kind == "custom") {
        queued_ += ",\"name\":";
        appendString(queued_, name);
    }
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        queued_ += ',';
        appendString(queued_, it.key());
        queued_ += ':';
        appendValue(queued_, it.value());
    }
    queued_ += ",\"t\":";
    appendSeconds(queued_, secondsSinceEpoch());
    queued_ += "}\n";
}

void Analytics::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queued_.empty() && !writing_; });
    lock.unlock();
    reportWriteFailure();
}

void Analytics::writerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
        if (queued_.empty()) return;  // stopping, and everything is written
        outgoing_.swap(queued_);      // both keep their room: no allocation either side
        writing_ = true;
        lock.unlock();

        int error = 0;
        if (std::fwrite(outgoing_.data(), 1, outgoing_.size(), file_) != outgoing_.size() ||
            std::fflush(file_) != 0) {
            error = errno ? errno : EIO;
            std::clearerr(file_);
        }
        outgoing_.clear();

        lock.lock();
        if (error && !writeErrno_) writeErrno_ = error;
        writing_ = false;
        if (queued_.empty()) idle_.notify_all();
    }
}

void Analytics::reportWriteFailure() {
    int error;
    {
        std::lock_guard lock(mutex_);
        error = failureLogged_ ? 0 : writeErrno_;
        if (error) failureLogged_ = true;
    }
    // The log belongs to the frame-loop thread, so the writer only records the failure and this line says it.
    if (error) log::error("analytics: cannot write " + shownPath(path_) + " (" + std::strerror(error) + ")");
}

Analytics& analytics() {
    static Analytics noFile;
    return g_current ? *g_current : noFile;
}

void setAnalytics(Analytics* sink) {
    g_current = sink;
}

}  // namespace engine
