// Any bytes as the files a settings folder holds at a start: the first byte chooses what lies where
// (settings.json alone, the backup alone, both, or the two halves of the rest one in each). The store either
// opens or says why, never hangs or crashes; the record it comes up with is at least the one of every file
// that reads back well; and what it writes, the next start reads back the same.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/platform/settings_record.h"
#include "engine/platform/settings_store.h"

namespace {

void fail(const char* why) {
    std::fprintf(stderr, "settings_file_fuzz: %s\n", why);
    std::abort();
}

const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "deadlane-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) fail("no scratch folder");
        return std::filesystem::path(pattern);
    }();
    return dir;
}

void write(const std::filesystem::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

/// The record in bytes that read back well, else -1.
long long recordIn(std::string_view bytes) {
    engine::settings_record::Map values;
    std::string why;
    if (!engine::settings_record::parse(std::string(bytes), values, why)) return -1;
    auto it = values.find("Time");
    if (it == values.end()) return -1;
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    return -1;  // a float of that name is no record the game wrote
}

long long recordOf(const engine::SettingsStore& store) {
    return store.hasKey("Time") ? store.getInt("Time", -1) : -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::filesystem::path& dir = folder();
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry, ec);

    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string_view main, backup;
    bool hasMain = false, hasBackup = false;
    switch (data[0] % 4) {
        case 0:
            main = rest, hasMain = true;
            break;
        case 1:
            backup = rest, hasBackup = true;
            break;
        case 2:
            main = backup = rest, hasMain = hasBackup = true;
            break;
        default:
            main = rest.substr(0, rest.size() / 2), backup = rest.substr(rest.size() / 2);
            hasMain = hasBackup = true;
    }
    if (hasMain) write(dir / "settings.json", main);
    if (hasBackup) write(dir / "settings.json.bak", backup);
    const long long best = std::max(hasMain ? recordIn(main) : -1, hasBackup ? recordIn(backup) : -1);

    const engine::SettingsStore::Record record{"Time", {"Zombie"}};
    long long opened = 0;
    {
        engine::SettingsStore store(dir, record);
        opened = recordOf(store);
        if (opened < best) fail("a record that read back well was lost");
        store.setInt("FirstTime", 1);
        store.flush();
    }
    engine::SettingsStore again(dir, record);
    if (recordOf(again) != opened) fail("the record written is not the one read back");
    return 0;
}
