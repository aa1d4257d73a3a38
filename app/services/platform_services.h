#pragma once
// The stored settings, the analytics sink and the device services of a run, installed for game code while
// this lives.

#include <filesystem>
#include <memory>

#include "app/cli/options.h"
#include "engine/platform/analytics.h"
#include "engine/platform/device_services.h"
#include "engine/platform/settings_store.h"

namespace app {

/// the analytics log's name in the data dir
inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";

/// --settings-dir, else the platform's data dir: the settings and the record.
std::filesystem::path settingsDir(const Options& options);
/// --data-dir, else the platform's state dir: the analytics log and a window's log file.
std::filesystem::path dataDir(const Options& options);

class TraceWriter;

class PlatformServices {
public:
    /// Settings in --settings-dir (default: the data dir), analytics.jsonl in --data-dir (default: the state
    /// dir). A headless run opens no links: it only records them.
    explicit PlatformServices(const Options& options);
    /// For watching a replay: settings in memory only, starting as these, and analytics written nowhere,
    /// so that watching leaves the record and the logs as they were.
    explicit PlatformServices(const engine::settings_record::Map& settings);
    ~PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    engine::SettingsStore& settings() { return settings_; }
    /// Opens the settings afresh from their folder, keeping the record held in memory when it is the higher
    /// (a browser tab that has just become the game's owner reads what the other tab left, and writes from
    /// now on).
    void reopenSettings();
    engine::Analytics& analytics() { return *analytics_; }
    /// The trace hears the settings' writes and the analytics events from now on.
    void traceTo(TraceWriter& trace);

    /// Makes these the services game code reaches again (after another set was installed meanwhile).
    void install();

private:
    std::filesystem::path settingsDir_;  ///< empty for settings kept in memory only
    engine::SettingsStore settings_;
    std::unique_ptr<engine::Analytics> analytics_;
    std::unique_ptr<engine::DeviceServices> device_;
};

}  // namespace app
