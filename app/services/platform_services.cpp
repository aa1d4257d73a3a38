#include "app/services/platform_services.h"

#include "app/services/desktop_links.h"
#include "app/trace/trace_writer.h"
#include "engine/platform/paths.h"

namespace app {
namespace {

std::filesystem::path dirOr(const std::string& given, std::filesystem::path fallback) {
    return given.empty() ? std::move(fallback) : std::filesystem::path(given);
}

// The record run the points counter stores: its play time only rises, its kill count goes with it.
const engine::SettingsStore::Record kRecord{"Time", {"Zombie"}};

}  // namespace

PlatformServices::PlatformServices(const Options& options)
    : settings_(dirOr(options.settingsDir, engine::defaultDataDir()), kRecord),
      analytics_(dirOr(options.dataDir, engine::defaultStateDir()) / "analytics.jsonl") {
    if (options.headless)
        device_ = std::make_unique<engine::RecordingDeviceServices>();
    else
        device_ = std::make_unique<DesktopDeviceServices>(DEADLANE_WEB_STORE_PAGE);
    engine::setSettings(&settings_);
    engine::setAnalytics(&analytics_);
    if (device_) engine::setDeviceServices(device_.get());
}

PlatformServices::~PlatformServices() {
    if (device_) engine::setDeviceServices(nullptr);
    engine::setAnalytics(nullptr);
    engine::setSettings(nullptr);
}

void PlatformServices::traceTo(TraceWriter& trace) {
    trace.attach(settings_);
    trace.attach(analytics_);
}

}  // namespace app
