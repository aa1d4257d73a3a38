#include "app/cli/output_check.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "app/cli/shown_text.h"
#include "app/replay/replay_file.h"
#include "app/runners/log_file.h"
#include "app/services/platform_services.h"
#include "engine/platform/settings_store.h"
#ifdef DEADLANE_HAS_FRONTEND
#include "engine/backends/gl/font_atlas.h"
#endif
#include "engine/platform/paths.h"

namespace app {
namespace {

namespace fs = std::filesystem;

/// links followed before a name counts as leading nowhere (as the kernel's own limit)
constexpr int kMaxLinkHops = 40;

/// Where a name leads: every link on the way followed, even one that leads to no file yet (an output
/// opened through it is made there).
fs::path resolved(const fs::path& name) {
    std::error_code ec;
    fs::path at = name;
    for (int hop = 0; hop < kMaxLinkHops && fs::is_symlink(at, ec); ++hop) {
        const fs::path to = fs::read_symlink(at, ec);
        if (ec) break;
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    fs::path canonical = fs::weakly_canonical(at, ec);
    return ec ? fs::absolute(at, ec).lexically_normal() : canonical;
}

/// The same file: one inode when both exist (a hard link or another spelling), else the same place.
bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
    return resolved(a) == resolved(b);
}

struct Kept {
    fs::path file;
    std::string what;
};

/// Every file the store keeps in its folder begins with its file's name: the file, .bak, .lock, .bad and
/// .bad.N, .tmp.*. Those there now (a hard link elsewhere is found through them), and the name an output
/// would take there.
bool storeName(const std::string& name) {
    const std::string_view file = engine::SettingsStore::kFileName;
    return name.starts_with(file) && (name.size() == file.size() || name[file.size()] == '.');
}

std::string storeFileNamed(const fs::path& output, const fs::path& settingsDir) {
    const fs::path at = resolved(output);
    std::string name = at.filename().string();
    if (storeName(name) && at.parent_path() == resolved(settingsDir)) return name;
    std::error_code ec;
    if (!fs::exists(output, ec)) return {};
    for (fs::directory_iterator it(settingsDir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string kept = it->path().filename().string();
        if (storeName(kept) && fs::equivalent(output, it->path(), ec)) return kept;
    }
    return {};
}

}  // namespace

bool checkOutputs(const Options& o, std::string& error) {
    const fs::path settings = settingsDir(o);
    const fs::path data = dataDir(o);
    std::vector<Kept> kept;
    if (!o.inputFile.empty()) kept.push_back({o.inputFile, "the input file"});
    if (!o.replayFile.empty()) kept.push_back({o.replayFile, "the replay"});
    kept.push_back({settings / kBestRunFileName, "the kept best run"});
    kept.push_back({data / kAnalyticsFileName, "the analytics log"});
    kept.push_back({data / kLogFileName, "the log file"});
    kept.push_back({data / (std::string(kLogFileName) + kPreviousLogSuffix), "the previous log file"});
#ifdef DEADLANE_HAS_FRONTEND
    for (const char* font :
         {engine::gl::FontAtlas::defaultRegularPath(), engine::gl::FontAtlas::defaultBoldPath()})
        kept.push_back({font, "a font the window reads"});
#endif
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--trace", &o.traceFile}, {"--record", &o.recordFile}, {"--screenshot", &o.screenshotFile}};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        const auto& [option, file] = outputs[i];
        if (file->empty()) continue;
        const auto refuse = [&, option = option, file = file](const std::string& what) {
            error = std::string(option) + " " + shownPath(*file) + " is " + what +
                    "; writing it would destroy it";
            return false;
        };
        if (const std::string name = storeFileNamed(*file, settings); !name.empty())
            return refuse("the settings file " + engine::escapedText(name, engine::kShownPathBytes));
        for (const Kept& k : kept)
            if (sameFile(*file, k.file)) return refuse(k.what);
        for (std::size_t j = 0; j < i; ++j) {
            const auto& [otherOption, other] = outputs[j];
            if (other->empty() || !sameFile(*file, *other)) continue;
            error = std::string(otherOption) + " and " + option + " name the same file, " + shownPath(*file) +
                    "; each would spoil the other";
            return false;
        }
    }
    if (!o.screenshotFile.empty()) {
        std::error_code ec;
        fs::path folder = fs::path(o.screenshotFile).parent_path();
        if (folder.empty()) folder = ".";
        if (!fs::is_directory(folder, ec)) {
            error =
                "cannot write screenshot " + shownPath(o.screenshotFile) + ": no folder " + shownPath(folder);
            return false;
        }
    }
    return true;
}

}  // namespace app
