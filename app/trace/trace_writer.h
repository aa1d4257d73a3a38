#pragma once
// The trace of a run: JSON Lines of what a player would see change. Every line starts with
// "t" (scaled game time, s), "rt" (real time, s), "f" (frame) and "ev" (its kind):
//
//     {"t":1.5,"rt":1.5,"f":90,"ev":"label","path":"Canvas/Game/Points","text":"12"}
//     {"t":2.0,"rt":2.0,"f":120,"ev":"state","objects":41}
//
// While it lives, a writer listens to every text label, the log (at or above its level), and the settings
// store and analytics sink it is attached to; the runner's frame checks add screens, time scale and state.
// One writer at a time: the label listener and the current writer are process-wide.

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/log.h"

namespace engine {
class Analytics;
class SettingsStore;
class World;
}  // namespace engine

namespace app {

class TraceWriter {
public:
    using Line = nlohmann::ordered_json;

    /// Writes to out, which must outlive the writer; times come from world.
    TraceWriter(std::ostream& out, const engine::World& world, engine::log::Level logLevel);
    ~TraceWriter();
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    /// Traces the store's writes and the sink's events until the writer dies (which takes its listener off).
    void attach(engine::SettingsStore& settings);
    void attach(engine::Analytics& analytics);

    /// A line of kind ev with its time stamps, for the caller to add keys to and write.
    Line line(std::string_view ev) const;
    void write(const Line& line);

    void message(const std::string& text);
    void screen(std::string_view name);
    void timeScale(float scale);
    /// A hit a player sees: what struck (`by`), the struck object's tag (`what`), the hit zone and, for a
    /// zombie, whether it was alive before the hit (`alive`; null for anything else).
    void hit(std::string_view by, std::string_view what, std::string_view zone, const bool* alive);
    /// The car's run ended on meeting an object tagged `into`.
    void crash(std::string_view into);
    /// A pulse felt (a gamepad's rumble, a phone's vibration): its kind, strength 0..1 and seconds.
    void haptic(std::string_view kind, float strength, float seconds);

    void flush() { out_.flush(); }

    /// The writer made last and still alive, or nullptr.
    static TraceWriter* current();

private:
    std::ostream& out_;
    const engine::World& world_;
    engine::log::Level logLevel_;
    int logSink_ = 0;
    engine::SettingsStore* settings_ = nullptr;
    engine::Analytics* analytics_ = nullptr;
    TraceWriter* previous_ = nullptr;
};

/// Traces one pop-up message into the current trace, if there is one. Game code does not see the app, so
/// the runner hands this to the game's message listener.
void traceMessage(const std::string& text);

}  // namespace app
