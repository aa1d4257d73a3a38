#include "app/services/platform_services.h"

#include <string>
#include <utility>
#include <vector>

#include "app/services/desktop_links.h"
#include "app/trace/trace_writer.h"
#include "engine/platform/paths.h"

namespace app {
namespace {

// The record run the points counter stores: its play time only rises, its kill count goes with it.
const engine::SettingsStore::Record kRecord{"Time", {"Zombie"}};

}  // namespace

std::filesystem::path settingsDir(const Options& options) {
    return options.settingsDir.empty() ? engine::defaultDataDir()
                                       : std::filesystem::path(options.settingsDir);
}

std::filesystem::path dataDir(const Options& options) {
    return options.dataDir.empty() ? engine::defaultStateDir() : std::filesystem::path(options.dataDir);
}

PlatformServices::PlatformServices(const Options& options)
    : settingsDir_(settingsDir(options)),
      settings_(settingsDir_, kRecord),
      analytics_(std::make_unique<engine::Analytics>(dataDir(options) / kAnalyticsFileName)) {
    if (options.headless)
        device_ = std::make_unique<engine::RecordingDeviceServices>();
    else
        device_ = std::make_unique<DesktopDeviceServices>(DEADLANE_WEB_STORE_PAGE);
    install();
}

PlatformServices::PlatformServices(const engine::settings_record::Map& settings)
    : analytics_(std::make_unique<engine::Analytics>()) {
    for (const auto& [key, value] : settings) {
        if (const int* i = std::get_if<int>(&value))
            settings_.setInt(key, *i);
        else
            settings_.setFloat(key, std::get<float>(value));
    }
    // a store page the replayed player opened is not opened again for the one watching
    device_ = std::make_unique<engine::RecordingDeviceServices>();
    install();
}

void PlatformServices::install() {
    engine::setSettings(&settings_);
    engine::setAnalytics(analytics_.get());
    engine::setDeviceServices(device_.get());
}

void PlatformServices::reopenSettings() {
    if (settingsDir_.empty()) return;  // settings kept in memory only: nothing to read again
    // The record's values are ints, as the points counter stores them.
    std::vector<std::pair<std::string, int>> held;
    const bool hasRecord = settings_.hasKey(kRecord.key);
    if (hasRecord) {
        held.emplace_back(kRecord.key, settings_.getInt(kRecord.key));
        for (const std::string& key : kRecord.with)
            if (settings_.hasKey(key)) held.emplace_back(key, settings_.getInt(key));
    }
    settings_ = engine::SettingsStore(settingsDir_, kRecord);
    if (hasRecord && held.front().second > settings_.getInt(kRecord.key, -1)) {
        // the "with" keys first: the record's own key decides the write
        for (auto it = held.rbegin(); it != held.rend(); ++it) settings_.setInt(it->first, it->second);
    }
}

PlatformServices::~PlatformServices() {
    if (device_) engine::setDeviceServices(nullptr);
    engine::setAnalytics(nullptr);
    engine::setSettings(nullptr);
}

void PlatformServices::traceTo(TraceWriter& trace) {
    trace.attach(settings_);
    trace.attach(*analytics_);
}

}  // namespace app
