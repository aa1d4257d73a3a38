/*
 * Works out absolute folders for data, state and cache from the environment, and finds files
 * shipped with the program from where the executable lies. The three folder functions share one
 * chain of fallbacks: the XDG variable, the home directory, then a temporary folder with a
 * warning. Nothing is cached, so each call reads the environment again.
 */
#include "engine/platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/platform/shown_text.h"

namespace engine {
namespace {

constexpr const char* kAppDir = "deadlane";

std::filesystem::path homeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    // A service or a stripped environment may lack HOME; the password database still knows.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    // An empty path tells xdgDir to fall back to the temporary folder.
    return {};
}

// An empty value fails the '/' test too, so it counts as unset: XDG_CACHE_HOME="" with
// HOME=/home/u gives /home/u/.cache/deadlane.
std::filesystem::path xdgDir(const char* variable, const std::filesystem::path& homeRelative) {
    // Relative values are invalid by the XDG rules and must be ignored.
    if (const char* value = std::getenv(variable); value && *value == '/') {
        return std::filesystem::path(value) / kAppDir;
    }
    std::filesystem::path home = homeDir();
    if (!home.empty()) return home / homeRelative / kAppDir;
    std::error_code ec;
    // The error_code overload reports an unusable TMPDIR through ec instead of throwing.
    std::filesystem::path fallback = std::filesystem::temp_directory_path(ec);
    if (ec) fallback = "/tmp";
    fallback /= kAppDir;
    log::warning(std::string("platform: no ") + variable + " and no home directory; using " +
                 shownPath(fallback));
    return fallback;
}

}  // namespace

std::filesystem::path defaultDataDir() {
    return xdgDir("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path defaultStateDir() {
    return xdgDir("XDG_STATE_HOME", ".local/state");
}

std::filesystem::path defaultCacheDir() {
    return xdgDir("XDG_CACHE_HOME", ".cache");
}

std::filesystem::path shippedFile(const char* name) {
#ifdef __EMSCRIPTEN__
    return std::filesystem::path("/usr/share") / kAppDir / name;
#else
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without the program's path the bare name is returned, which resolves against the working
    // directory.
    if (ec) return name;
    std::filesystem::path beside = program.parent_path() / name;
    // For /opt/g/bin/game the first parent_path gives /opt/g/bin and the second /opt/g, hence
    // /opt/g/share/deadlane/name.
    std::filesystem::path installed = program.parent_path().parent_path() / "share" / kAppDir / name;
    if (!std::filesystem::exists(beside, ec) && std::filesystem::exists(installed, ec)) return installed;
    return beside;
#endif
}

}  // namespace engine
