#include "engine/platform/analytics.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/log.h"

namespace engine {
namespace {

using json = nlohmann::json;

Analytics* g_current = nullptr;

double secondsSinceEpoch() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

Analytics::Analytics() = default;

Analytics::Analytics(std::filesystem::path file) : path_(std::move(file)) {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    // "e": the descriptor must not leak into the processes that device services spawn.
    file_ = std::fopen(path_.c_str(), "ae");
    if (!file_) {
        log::error("analytics: cannot open " + path_.string() + " (" + std::strerror(errno) +
                   "); events will not be recorded");
        return;
    }
    writer_ = std::thread([this] { writerLoop(); });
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
    report("game_started", "", json::object());
}

void Analytics::gameFinished(bool levelCompleted, int score) {
    report("game_finished", "", {{"level_completed", levelCompleted}, {"score", score}});
}

void Analytics::customEvent(std::string_view name) {
    report("custom", name, json::object());
}

void Analytics::report(std::string_view kind, std::string_view name, json fields) {
    if (listener_) listener_(kind, name, fields);
    if (!file_) return;
    reportWriteFailure();
    json line = {{"event", kind}};
    if (kind == "custom") line["name"] = name;
    line.update(fields);
    line["t"] = secondsSinceEpoch();
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(line));
    }
    wake_.notify_one();
}

void Analytics::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !writing_; });
    lock.unlock();
    reportWriteFailure();
}

void Analytics::writerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) return;  // stopping, and everything is written
        std::deque<json> batch;
        batch.swap(queue_);
        writing_ = true;
        lock.unlock();

        std::string text;
        for (const json& event : batch) {
            // Names come from game code and may hold any bytes; a bad UTF-8 sequence must not lose the line.
            text += event.dump(-1, ' ', false, json::error_handler_t::replace);
            text += '\n';
        }
        int error = 0;
        if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
            error = errno ? errno : EIO;
            std::clearerr(file_);
        }

        lock.lock();
        if (error && !writeErrno_) writeErrno_ = error;
        writing_ = false;
        if (queue_.empty()) idle_.notify_all();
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
    if (error) log::error("analytics: cannot write " + path_.string() + " (" + std::strerror(error) + ")");
}

Analytics& analytics() {
    static Analytics noFile;
    return g_current ? *g_current : noFile;
}

void setAnalytics(Analytics* sink) {
    g_current = sink;
}

}  // namespace engine
