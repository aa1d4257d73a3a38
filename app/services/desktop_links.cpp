/*
 * Rewrites phone store links into web store addresses before a desktop opens them. An empty result
 * from desktopLink means there is no page to open, and openUrl then logs a warning and returns
 * false.
 */
#include "app/services/desktop_links.h"

#include <cctype>

#include "engine/core/log.h"

namespace app {
namespace {

constexpr std::string_view kStoreLink = "market://details?id=";
constexpr std::string_view kHttps = "https://";

// The cast matters because isalnum is undefined for negative char values.
bool packageIdentifier(std::string_view id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_') return false;
    return true;
}

}  // namespace

std::string desktopLink(std::string_view url, std::string_view webStorePage) {
    if (!url.starts_with(kStoreLink)) return std::string(url);
    const std::string_view id = url.substr(kStoreLink.size());
    if (!packageIdentifier(id) || !webStorePage.starts_with(kHttps)) return {};
    // The identifier is appended with nothing in between, so the setting must end exactly where it
    // belongs.
    return std::string(webStorePage) + std::string(id);
}

bool DesktopDeviceServices::openUrl(std::string_view url) {
    const std::string link = desktopLink(url, webStorePage_);
    if (link.empty()) {
        engine::log::warning("device: no web page for the store link (check the web store page setting)");
        return false;
    }
    engine::log::info("device: opening " + link);
    return engine::DeviceServices::openUrl(link);
}

}  // namespace app
