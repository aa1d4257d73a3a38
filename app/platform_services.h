#pragma once
// The stored settings, the analytics sink and the device services of a run, installed for game code while
// this lives.

#include <memory>

#include "app/options.h"
#include "engine/platform/analytics.h"
#include "engine/platform/device_services.h"
#include "engine/platform/settings_store.h"

namespace app {

class PlatformServices {
public:
    /// Settings in --settings-dir (default: the data dir), analytics.jsonl in --data-dir (default: the state
    /// dir). A headless run opens no links: it only records them.
    explicit PlatformServices(const Options& options);
    ~PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    engine::SettingsStore& settings() { return settings_; }
    /// Opens the settings afresh from their folder, keeping the record held in memory when it is the higher
    /// (a browser tab that has just become the game's owner reads what the other tab left, and writes from
    /// now on).
    void reopenSettings();
    engine::Analytics& analytics() { return analytics_; }

private:
    std::filesystem::path settingsDir_;
    engine::SettingsStore settings_;
    engine::Analytics analytics_;
    std::unique_ptr<engine::DeviceServices> device_;
};

}  // namespace app
