#pragma once
// The analytics sink: game started, game finished, custom events.
//
// With a file, each event is appended to it as one JSON object a line, for example
//     {"event":"custom","name":"Scene Loaded: 1","t":1734912000.125}
//     {"event":"game_finished","level_completed":true,"score":1,"t":1734912300.5}
// where t is the wall-clock time in seconds since the Unix epoch. Writing happens on a background thread, so
// reporting an event never waits for the disk; the destructor writes out whatever is still queued. Lines
// are written into text buffers that both threads reuse, so reporting and writing allocate nothing once
// the buffers have room.
//
// The reporting calls and the listener belong to the frame-loop thread.

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

namespace engine {

class Analytics {
public:
    /// Called synchronously for every event. kind is "game_started", "game_finished" or "custom"; name is the
    /// custom event's name (empty otherwise); fields holds the event's own values (no time stamp, so a
    /// headless run traces the same way every time).
    using Listener =
        std::function<void(std::string_view kind, std::string_view name, const nlohmann::json& fields)>;

    /// No file: events reach only the listener.
    Analytics();
    /// Appends to file, creating it and its directory when missing. A file that cannot be opened is logged
    /// once and the instance behaves as if it had none.
    explicit Analytics(std::filesystem::path file);
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;

    void gameStarted();
    void gameFinished(bool levelCompleted, int score);
    void customEvent(std::string_view name);

    void setListener(Listener listener) { listener_ = std::move(listener); }

    /// Blocks until every event reported so far is written and flushed. For tools and tests, not the frame.
    void flush();

private:
    void report(std::string_view kind, std::string_view name, const nlohmann::json& fields);
    /// Appends the line of an event to queued_; the caller holds mutex_.
    void appendLine(std::string_view kind, std::string_view name, const nlohmann::json& fields);
    void writerLoop();
    /// Writes what is queued at once: the browser build has no writer thread.
    void writeInline();
    void reportWriteFailure();

    Listener listener_;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    /// lines reported and not yet taken by the writer
    std::string queued_;
    /// the writer's: the lines it writes out, swapped with queued_
    std::string outgoing_;
    bool writing_ = false;
    bool stopping_ = false;
    int writeErrno_ = 0;  // set by the writer; logged from the reporting thread
    bool failureLogged_ = false;
    std::thread writer_;
};

/// The sink game code reports to: the one installed with setAnalytics, else a process-wide one without file.
Analytics& analytics();
/// Installs sink as the current one (nullptr goes back to the default). Not owned.
void setAnalytics(Analytics* sink);

}  // namespace engine
