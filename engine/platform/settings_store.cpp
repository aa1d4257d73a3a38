#include "engine/platform/settings_store.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/platform/atomic_file.h"
#include "engine/platform/settings_record.h"
#include "engine/platform/shown_text.h"

namespace engine {
namespace {

using settings_record::Map;
using settings_record::Value;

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

SettingsStore::SettingsStore(const std::filesystem::path& dir, Record record)
    : file_(dir / kFileName),
      backup_(withSuffix(file_.file, ".bak")),
      bad_(withSuffix(file_.file, ".bad")),
      record_(std::move(record)),
      persistent_(true) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        log::error("settings: cannot create " + shownPath(dir) + " (" + ec.message() +
                   "); keeping settings in memory only");
        persistent_ = false;
        return;
    }
    // sized once here rather than at the first write, which comes in play
    for (std::string* buffer : {&onDisk_, &written_, &next_}) buffer->reserve(kRecordRoom);
    std::string error;
    switch (lock_.acquire(withSuffix(file_.file, ".lock"), error)) {
        case atomic_file::FolderLock::Result::Held:
            // No one else writes here now: what an interrupted write left can go.
            atomic_file::removeTemporaries(file_);
            atomic_file::removeTemporaries(backup_);
            break;
        case atomic_file::FolderLock::Result::Busy:
            // Two writers of one file would each write their whole map, the last one winning.
            log::warning("settings: " + shownPath(dir) +
                         " is in use by another running game; this one keeps its settings in memory only");
            persistent_ = false;
            load(false);
            return;
        case atomic_file::FolderLock::Result::Failed:
            // No lock (a folder at its name, a file system without flock) cannot tell another game's
            // writes from ours: writing anyway could lose the record that game saved.
            log::warning("settings: " + error + "; with no lock another game could be writing " +
                         shownPath(dir) + ", so this one keeps its settings in memory only");
            persistent_ = false;
            load(false);
            return;
    }
    load(true);
}

// A moved-from store neither holds changes nor writes: the moved-to one does.
SettingsStore::SettingsStore(SettingsStore&& other) noexcept
    : values_(std::move(other.values_)),
      file_(std::move(other.file_)),
      backup_(std::move(other.backup_)),
      bad_(std::move(other.bad_)),
      lock_(std::move(other.lock_)),
      record_(std::move(other.record_)),
      writtenRecord_(other.writtenRecord_),
      backupRecord_(other.backupRecord_),
      backupFailed_(other.backupFailed_),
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
    lock_ = std::move(other.lock_);
    record_ = std::move(other.record_);
    writtenRecord_ = other.writtenRecord_;
    backupRecord_ = other.backupRecord_;
    backupFailed_ = other.backupFailed_;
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

std::optional<double> SettingsStore::recordIn(const Map& values) const {
    if (record_.key.empty()) return std::nullopt;
    auto it = values.find(record_.key);
    if (it == values.end()) return std::nullopt;
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    return std::get<float>(it->second);
}

void SettingsStore::adoptRecord(const Map& from) {
    const auto take = [&](const std::string& key) {
        if (auto it = from.find(key); it != from.end())
            values_.insert_or_assign(key, it->second);
        else if (auto mine = values_.find(key); mine != values_.end())
            values_.erase(mine);
    };
    take(record_.key);
    for (const std::string& key : record_.with) take(key);
}

std::string SettingsStore::recordText(const Map& values) const {
    const std::optional<double> r = recordIn(values);
    if (!r) return quotedKey(record_.key) + " none";
    char text[32];
    return quotedKey(record_.key) + " " + std::string(text, std::to_chars(text, text + sizeof text, *r).ptr);
}

namespace {

/// a is a record that b does not reach
bool higher(const std::optional<double>& a, const std::optional<double>& b) {
    return a && (!b || *a > *b);
}

}  // namespace

void SettingsStore::load(bool mayWrite) {
    std::string text, error, why;
    const std::string name = file_.file.filename().string();
    const std::string backupName = backup_.file.filename().string();

    // The backup, read when it is needed; backupWhy says why it is no use.
    Map backup;
    std::string backupWhy;
    bool backupGood = false;
    const auto readBackup = [&] {
        std::string backupText, backupError;
        switch (atomic_file::readAll(backup_.file, backupText, backupError, kMaxFileBytes)) {
            case atomic_file::ReadResult::Missing:
                backupWhy = "no backup";
                break;
            case atomic_file::ReadResult::TooLarge:
            case atomic_file::ReadResult::Failed:
                backupWhy = "backup unreadable (" + backupError + ")";
                break;
            case atomic_file::ReadResult::Ok:
                backupGood = settings_record::parse(backupText, backup, why);
                if (!backupGood) backupWhy = "backup " + backupName + " is bad too (" + why + ")";
                break;
        }
        backupRecord_ = backupGood ? recordIn(backup) : std::nullopt;
    };
    // For a file that stays as it is: the backup's settings, in memory.
    const auto fromBackup = [&](const std::string& line, const char* then) {
        readBackup();
        if (backupGood) values_ = std::move(backup);
        log::error(
            line +
            (backupGood ? "; using the settings of " + backupName : "; " + backupWhy + ", starting empty") +
            then);
    };

    bool tooLarge = false;
    switch (atomic_file::readAll(file_.file, text, error, kMaxFileBytes)) {
        case atomic_file::ReadResult::Missing: {
            readBackup();
            if (!backupGood) return;  // a new player (or a backup that holds nothing)
            values_ = std::move(backup);
            log::error("settings: " + shownPath(file_.file) + " is missing; " +
                       (mayWrite ? "restored it from " : "using the settings of ") + backupName);
            if (mayWrite) writeFile();
            return;
        }
        case atomic_file::ReadResult::Failed:
            // A FIFO, a device, a directory or a file that may not be read: not ours to read or replace.
            fromBackup("settings: " + error, ", in memory only while it is there");
            persistent_ = false;
            return;
        case atomic_file::ReadResult::TooLarge:
            tooLarge = true;
            why = error;
            break;
        case atomic_file::ReadResult::Ok:
            if (settings_record::parse(text, values_, why)) {
                written_ = std::move(text);
                writtenRecord_ = recordIn(values_);
                readBackup();
                if (backupGood && higher(backupRecord_, writtenRecord_)) {
                    // Left by an earlier fault: the backup is the player's best run.
                    log::warning("settings: " + backupName + " holds a higher record (" + recordText(backup) +
                                 ") than " + name + " (" + recordText(values_) + "); taking it back");
                    adoptRecord(backup);
                    dirty_ = true;
                }
                return;
            }
            break;
    }

    // Everything about the failure goes in one line: what was wrong, where the file went, what came back.
    std::string line = "settings: cannot read " + shownPath(file_.file) + " (" + why + ")";
    if (!mayWrite) {
        fromBackup(line, ", in memory only");
        return;
    }
    // The bad bytes are kept first, the file left in place; only a good file then replaces it, so that a kill
    // at any moment leaves the backup untouched and the file either bad (set aside again next time) or good.
    std::filesystem::path aside;
    if (!atomic_file::keepAside(file_.file, bad_, tooLarge ? nullptr : &text, aside, error)) {
        fromBackup(line + "; could not keep a copy (" + error + ")", "; keeping settings in memory only");
        persistent_ = false;
        return;
    }
    line += "; kept it as " + aside.filename().string();
    readBackup();
    if (backupGood) {
        values_ = std::move(backup);
        log::error(line + "; restored from " + backupName);
        // The restored record goes back in place now: the next start must not depend on the backup alone.
        writeFile();
        return;
    }
    log::error(line + "; " + backupWhy + ", starting empty");
    std::error_code ec;
    std::filesystem::remove(file_.file,
                            ec);  // its bytes are aside; a file left here would be set aside again
}

void SettingsStore::flush() {
    if (!dirty_) return;
    dirty_ = false;
    save();
}

void SettingsStore::save() {
    if (!persistent_) return;
    std::string error, why;
    const auto setAside = [&](const std::string* contents, const std::string& reason) {
        std::filesystem::path aside;
        std::string asideError;
        const bool kept = atomic_file::keepAside(file_.file, bad_, contents, aside, asideError);
        log::warning("settings: " + shownPath(file_.file) + " changed on disk and cannot be read (" + reason +
                     ")" + (kept ? "; kept it as " + aside.filename().string() : "; " + asideError) +
                     "; writing the settings held in memory over it");
    };
    switch (atomic_file::readAll(file_.file, onDisk_, error, kMaxFileBytes)) {
        case atomic_file::ReadResult::Ok: {
            // Still the bytes this store wrote or read is the common case, and known good without a parse.
            bool good = onDisk_ == written_;
            std::optional<double> diskRecord = writtenRecord_;
            if (!good) {
                Map disk;
                good = settings_record::parse(onDisk_, disk, why);
                diskRecord = good ? recordIn(disk) : std::nullopt;
                if (good && higher(diskRecord, recordIn(values_))) {
                    log::warning("settings: " + shownPath(file_.file) + " holds a higher record (" +
                                 recordText(disk) + ") than this game (" + recordText(values_) +
                                 "); keeping it");
                    adoptRecord(disk);
                }
            }
            if (!good) {
                // Changed behind our back into something unreadable: keep it for a human rather than a
                // backup.
                setAside(&onDisk_, why);
            } else if (!backupFailed_ && !higher(backupRecord_, diskRecord)) {
                if (atomic_file::preserveAs(file_.file, backup_, onDisk_, error)) {
                    backupRecord_ = diskRecord;
                } else {
                    // The main file matters more than its backup: it is still saved, from now on without one.
                    backupFailed_ = true;
                    log::error("settings: cannot keep a backup (" + error + "); saving without one");
                }
            }
            break;
        }
        case atomic_file::ReadResult::TooLarge:
            setAside(nullptr, error);
            break;
        case atomic_file::ReadResult::Missing:
        case atomic_file::ReadResult::Failed:
            break;  // nothing to keep; a name that cannot be replaced fails the write below, which says so
    }
    writeFile();
}

bool SettingsStore::writeFile() {
    std::string error;
    settings_record::serializeInto(values_, next_);
    if (!atomic_file::replace(file_, next_, error)) {
        log::error("settings: " + error + "; keeping settings in memory only from now on");
        persistent_ = false;
        return false;
    }
    written_.swap(next_);
    writtenRecord_ = recordIn(values_);
    // Room to spare, so that a record growing by a digit or a key does not cost an allocation a write.
    for (std::string* buffer : {&onDisk_, &written_, &next_})
        if (buffer->capacity() < written_.size() * 3 / 2) buffer->reserve(written_.size() * 2);
    return true;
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
