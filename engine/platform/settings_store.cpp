#include "engine/platform/settings_store.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/settings_record.h"

namespace engine {
namespace {

using settings_record::Map;
using settings_record::Value;

constexpr const char* kFileName = "settings.json";
/// bytes of record the write buffers hold from the start; a larger record grows them
constexpr std::size_t kRecordRoom = 4096;

std::filesystem::path withSuffix(const std::filesystem::path& file, const char* suffix) {
    std::filesystem::path p = file;
    p += suffix;
    return p;
}

std::string quotedKey(std::string_view key) {
    return nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool sameValue(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (const int* i = std::get_if<int>(&a)) return *i == std::get<int>(b);
    return std::bit_cast<std::uint32_t>(std::get<float>(a)) ==
           std::bit_cast<std::uint32_t>(std::get<float>(b));
}

SettingsStore* g_current = nullptr;

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::SettingsStore(const std::filesystem::path& dir)
    : file_(dir / kFileName),
      backup_(withSuffix(file_.file, ".bak")),
      bad_(withSuffix(file_.file, ".bad")),
      persistent_(true) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        log::error("settings: cannot create " + dir.string() + " (" + ec.message() +
                   "); keeping settings in memory only");
        persistent_ = false;
        return;
    }
    load();
    // sized once here rather than at the first write, which comes in play
    for (std::string* buffer : {&onDisk_, &written_, &next_}) buffer->reserve(kRecordRoom);
}

// A moved-from store neither holds changes nor writes: the moved-to one does.
SettingsStore::SettingsStore(SettingsStore&& other) noexcept
    : values_(std::move(other.values_)),
      file_(std::move(other.file_)),
      backup_(std::move(other.backup_)),
      bad_(std::move(other.bad_)),
      persistent_(std::exchange(other.persistent_, false)),
      dirty_(std::exchange(other.dirty_, false)),
      listener_(std::move(other.listener_)),
      onDisk_(std::move(other.onDisk_)),
      written_(std::move(other.written_)),
      next_(std::move(other.next_)) {}

SettingsStore& SettingsStore::operator=(SettingsStore&& other) noexcept {
    if (this == &other) return *this;
    flush();
    values_ = std::move(other.values_);
    file_ = std::move(other.file_);
    backup_ = std::move(other.backup_);
    bad_ = std::move(other.bad_);
    persistent_ = std::exchange(other.persistent_, false);
    dirty_ = std::exchange(other.dirty_, false);
    listener_ = std::move(other.listener_);
    onDisk_ = std::move(other.onDisk_);
    written_ = std::move(other.written_);
    next_ = std::move(other.next_);
    return *this;
}

SettingsStore::~SettingsStore() {
    flush();
}

void SettingsStore::load() {
    std::string text, error, why;
    switch (atomic_file::readAll(file_.file, text, error)) {
        case atomic_file::ReadResult::Missing:
            return;
        case atomic_file::ReadResult::Failed:
            log::error("settings: " + error + "; keeping settings in memory only");
            persistent_ = false;
            return;
        case atomic_file::ReadResult::Ok:
            break;
    }
    if (settings_record::parse(text, values_, why)) {
        written_ = std::move(text);
        return;
    }

    // Everything about the failure goes in one line: what was wrong, where the file went, what came back.
    const std::filesystem::path& bad = bad_;
    const std::filesystem::path& backup = backup_.file;
    std::string line = "settings: cannot read " + file_.file.string() + " (" + why + ")";
    std::error_code ec;
    std::filesystem::rename(file_.file, bad, ec);
    if (ec) {
        // The directory is not writable: every later write would fail the same way.
        log::error(line + "; could not move it aside (" + ec.message() +
                   "); keeping settings in memory only");
        persistent_ = false;
        return;
    }
    line += "; moved it to " + bad.filename().string();

    bool restored = false;
    switch (atomic_file::readAll(backup, text, error)) {
        case atomic_file::ReadResult::Missing:
            line += "; no backup, starting empty";
            break;
        case atomic_file::ReadResult::Failed:
            line += "; backup unreadable (" + error + "), starting empty";
            break;
        case atomic_file::ReadResult::Ok:
            restored = settings_record::parse(text, values_, why);
            line += restored ? "; restored from " + backup.filename().string()
                             : "; backup " + backup.filename().string() + " is bad too (" + why +
                                   "), starting empty";
            break;
    }
    log::error(line);
    // Put the restored record back in place now: the next start must not depend on the backup alone.
    if (restored) save();
}

void SettingsStore::flush() {
    if (!dirty_) return;
    dirty_ = false;
    save();
}

void SettingsStore::save() {
    if (!persistent_) return;
    std::string error, why;
    bool ok = true;
    if (atomic_file::readAll(file_.file, onDisk_, error) == atomic_file::ReadResult::Ok) {
        Map ignored;
        // Still the bytes this store wrote or read is the common case, and known good without a parse.
        if (onDisk_ == written_ || settings_record::parse(onDisk_, ignored, why)) {
            ok = atomic_file::preserveAs(file_.file, backup_, onDisk_, error);
        } else {
            // Changed behind our back into something unreadable: keep it for a human rather than a backup.
            std::error_code ec;
            std::filesystem::rename(file_.file, bad_, ec);
            log::warning("settings: " + file_.file.string() + " changed on disk and cannot be read (" + why +
                         ")" + (ec ? "" : "; moved it to " + bad_.filename().string()) +
                         "; writing the settings held in memory over it");
        }
    }
    if (ok) {
        settings_record::serializeInto(values_, next_);
        ok = atomic_file::replace(file_, next_, error);
    }
    if (ok) {
        written_.swap(next_);
        // Room to spare, so that a record growing by a digit or a key does not cost an allocation a write.
        for (std::string* buffer : {&onDisk_, &written_, &next_})
            if (buffer->capacity() < written_.size() * 3 / 2) buffer->reserve(written_.size() * 2);
    } else {
        log::error("settings: " + error + "; keeping settings in memory only from now on");
        persistent_ = false;
    }
}

bool SettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* i = std::get_if<int>(&it->second);
    return i ? *i : fallback;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* f = std::get_if<float>(&it->second);
    return f ? *f : fallback;
}

void SettingsStore::setInt(std::string_view key, int value) {
    store(key, value);
}

void SettingsStore::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        log::warning("settings: refused to store " + std::to_string(value) + " for " + quotedKey(key) +
                     "; the stored value is unchanged");
        return;
    }
    store(key, value);
}

void SettingsStore::store(std::string_view key, Value value) {
    auto it = values_.find(key);
    const bool changed = it == values_.end() || !sameValue(it->second, value);
    if (it == values_.end()) {
        values_.emplace(std::string(key), value);
    } else {
        it->second = value;
    }
    // A slider dragged across the same value must not cost a disk sync a frame.
    if (changed) dirty_ = true;
    if (listener_) {
        const int* i = std::get_if<int>(&value);
        listener_(key, i ? static_cast<double>(*i) : settings_record::floatToJson(std::get<float>(value)));
    }
}

void SettingsStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void SettingsStore::deleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

SettingsStore& settings() {
    static SettingsStore memoryOnly;
    return g_current ? *g_current : memoryOnly;
}

void setSettings(SettingsStore* store) {
    g_current = store;
}

}  // namespace engine
