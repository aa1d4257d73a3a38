#pragma once
// Store links on a desktop: a phone's store address ("market://details?id=" and a package identifier)
// opens nothing there, so it becomes the game's page on the web store, whose address is a build setting.
// Any other link is opened as it is.

#include <string>
#include <string_view>

#include "engine/platform/device_services.h"

namespace app {

/// The https page for a store link, or the link itself when it is not one; empty for a store link whose
/// identifier holds anything but letters, digits, '.' and '_', or when `webStorePage` is not https.
std::string desktopLink(std::string_view url, std::string_view webStorePage);

class DesktopDeviceServices : public engine::DeviceServices {
public:
    explicit DesktopDeviceServices(std::string webStorePage) : webStorePage_(std::move(webStorePage)) {}
    bool openUrl(std::string_view url) override;

private:
    std::string webStorePage_;
};

}  // namespace app
