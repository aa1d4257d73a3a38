#pragma once
// The stored settings, the analytics sink and the device services of a run, installed for game code while
// this lives.

#include <memory>

#include "app/cli/options.h"
#include "engine/platform/analytics.h"
#include "engine/platform/device_services.h"
#include "engine/platform/settings_store.h"

namespace app {

class TraceWriter;

class PlatformServices {
public:
    /// Settings in --settings-dir (default: the data dir), analytics.jsonl in --data-dir (default: the state
    /// dir). A headless run opens no links: it only records them.
    explicit PlatformServices(const Options& options);
    ~PlatformServices();
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    engine::SettingsStore& settings() { return settings_; }
    engine::Analytics& analytics() { return analytics_; }
    /// The trace hears the settings' writes and the analytics events from now on.
    void traceTo(TraceWriter& trace);

private:
    engine::SettingsStore settings_;
    engine::Analytics analytics_;
    std::unique_ptr<engine::DeviceServices> device_;
};

}  // namespace app
