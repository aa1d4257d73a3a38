#include "app/platform_services.h"

#include <string>
#include <utility>
#include <vector>

#include "app/desktop_links.h"
#include "engine/platform/paths.h"

namespace app {
namespace {

// The caller works out `fallback` even when an option is given.
std::filesystem::path dirOr(const std::string& given, std::filesystem::path fallback) {
    return given.empty() ? std::move(fallback) : std::filesystem::path(given);
}

// The record run the points counter stores: its play time only rises, its kill count goes with it.
const engine::SettingsStore::Record kRecord{"Time", {"Zombie"}};

}  // namespace

PlatformServices::PlatformServices(const Options& options)
    : settingsDir_(dirOr(options.settingsDir, engine::defaultDataDir())),
      settings_(settingsDir_, kRecord),
      analytics_(dirOr(options.dataDir, engine::defaultStateDir()) / "analytics.jsonl") {
    if (options.headless)
        device_ = std::make_unique<engine::RecordingDeviceServices>();
    else
        device_ = std::make_unique<DesktopDeviceServices>(DEADLANE_WEB_STORE_PAGE);
    engine::setSettings(&settings_);
    engine::setAnalytics(&analytics_);
    if (device_) engine::setDeviceServices(device_.get());
}

void PlatformServices::reopenSettings() {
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

// The body runs before the members are destroyed, so the pointers are cleared while their targets
// still exist, last installed first.
PlatformServices::~PlatformServices() {
    if (device_) engine::setDeviceServices(nullptr);
    engine::setAnalytics(nullptr);
    engine::setSettings(nullptr);
}

}  // namespace app
