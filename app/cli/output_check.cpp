#include "app/cli/output_check.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "app/cli/shown_text.h"
#include "engine/platform/paths.h"

namespace app {
namespace {

namespace fs = std::filesystem;

/// The same file: one inode when both exist (a hard link or another spelling), else the same path.
bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    const fs::path ca = fs::weakly_canonical(a, ec);
    if (ec) return false;
    const fs::path cb = fs::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

}  // namespace

bool checkOutputs(const Options& o, std::string& error) {
    const fs::path settingsDir = o.settingsDir.empty() ? engine::defaultDataDir() : fs::path(o.settingsDir);
    std::vector<std::pair<fs::path, std::string>> inputs;
    if (!o.inputFile.empty()) inputs.emplace_back(o.inputFile, "the input file");
    for (const char* name : {"settings.json", "settings.json.bak"})
        inputs.emplace_back(settingsDir / name, std::string("the settings file ") + name);
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--trace", &o.traceFile}, {"--screenshot", &o.screenshotFile}, {"--record", &o.recordFile}};
    for (const auto& [option, file] : outputs) {
        if (file->empty()) continue;
        for (const auto& [input, what] : inputs) {
            if (!sameFile(*file, input)) continue;
            error = std::string(option) + " " + shownText(*file) + " is " + what +
                    "; writing it would destroy it";
            return false;
        }
    }
    if (!o.traceFile.empty() && !o.screenshotFile.empty() && sameFile(o.traceFile, o.screenshotFile)) {
        error = "--trace and --screenshot name the same file";
        return false;
    }
    if (!o.screenshotFile.empty()) {
        std::error_code ec;
        fs::path folder = fs::path(o.screenshotFile).parent_path();
        if (folder.empty()) folder = ".";
        if (!fs::is_directory(folder, ec)) {
            error = "cannot write screenshot " + shownText(o.screenshotFile) + ": no folder " +
                    shownText(folder.string());
            return false;
        }
    }
    return true;
}

}  // namespace app
