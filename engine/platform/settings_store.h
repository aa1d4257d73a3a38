#pragma once
// Stored settings: a durable map from string keys to 32-bit integers and floats.
//
// On disk the store is one file, `settings.json`, in its directory:
//
//     {"version":1,"ints":{"FirstTime":1,"Zombie":12},"floats":{"CarSensitivity":0.5}}
//
// Sets and deletions are held in memory and written together by flush(), which the program calls once at the
// end of every frame (SettingsFlush) and the store itself on destruction: a crash loses at most one frame's
// sets, and a frame that sets many keys costs one write. In steady use a write allocates nothing.
//
// Every write replaces that file atomically (a fresh temporary file, fsync, rename, fsync of the directory),
// so a crash or kill leaves either the old or the new record. The file being replaced, when it still reads
// back well, is kept beside it as `settings.json.bak`. A file that cannot be read (bad JSON, wrong shapes, a
// value of the wrong kind, a non-finite float, an integer outside 32 bits, a key in both maps, another
// version, more than 1 MB) is copied aside to `settings.json.bad` (or `.bad.1`, ... `.bad.19`: older ones are
// kept, and once all twenty names are taken the oldest copy makes way) with one log line, and the store comes
// back from the backup, written in place before anything else, or empty when there is none that reads back
// well. A missing file beside a good backup is restored from it. Something other than a file at the name (a
// FIFO, a device, a directory) is never read from or replaced: the store then keeps the backup's settings in
// memory only. When the directory cannot be written the store logs one line and goes on in memory.
//
// One store at a time writes a directory: it holds an advisory lock (`settings.json.lock`) while it lives.
// Another store, in this process or another, finds the lock taken, says so and keeps its settings in memory
// only; so does a store that cannot take the lock at all (a folder at its name, a file system without
// locks), since it could not tell whether another game writes there. A store given a record (the key of a
// value that only rises, such as a best time, and the keys that belong with it) never writes a lower one than
// the file on disk holds, and never replaces a backup holding a higher one; a backup with a higher record
// than the file is taken back at the start.
//
// Not thread-safe: used from the frame loop only.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/platform/atomic_file.h"
#include "engine/platform/settings_record.h"

namespace engine {

class SettingsStore {
public:
    /// Sees every accepted set, changed or not, after it is stored. Ints arrive exactly; a float arrives as
    /// the double of its shortest decimal form (0.1f as 0.1), as the file has it. Deletions are not reported.
    using WriteListener = std::function<void(std::string_view key, double value)>;

    /// A value that only rises (key) and the values of the same occasion (with), kept or replaced together.
    struct Record {
        std::string key;
        std::vector<std::string> with;
    };

    /// the file in its directory; every file the store keeps there begins with this name
    static constexpr const char* kFileName = "settings.json";

    /// bytes: a settings file beyond this is refused as unreadable
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    /// Memory only: nothing is read or persisted.
    SettingsStore();
    /// Reads `settings.json` from dir, creating dir when it is missing.
    explicit SettingsStore(const std::filesystem::path& dir, Record record = {});
    static SettingsStore open(const std::filesystem::path& dir, Record record = {}) {
        return SettingsStore(dir, std::move(record));
    }
    // A copy would be a second writer of the same file (`auto s = settings();` would be one).
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;
    SettingsStore(SettingsStore&& other) noexcept;
    SettingsStore& operator=(SettingsStore&& other) noexcept;
    /// Writes what is not yet written.
    ~SettingsStore();

    bool hasKey(std::string_view key) const;
    /// fallback when the key is missing or holds a float.
    int getInt(std::string_view key, int fallback = 0) const;
    /// fallback when the key is missing or holds an int.
    float getFloat(std::string_view key, float fallback = 0.f) const;

    /// Setting a key of the other kind changes its kind.
    void setInt(std::string_view key, int value);
    /// NaN and infinities are refused with a log line; the stored value stays as it was.
    void setFloat(std::string_view key, float value);
    void deleteKey(std::string_view key);
    void deleteAll();

    /// Every value held, as the file would hold it after the next flush.
    const settings_record::Map& values() const { return values_; }

    void setWriteListener(WriteListener listener) { listener_ = std::move(listener); }

    /// Writes the file when anything changed since the last write; nothing otherwise.
    void flush();
    /// Changes not yet written.
    bool dirty() const { return dirty_; }

    /// False for a memory-only store, one that found the directory locked by another, or once the directory
    /// turned out not to be writable.
    bool persistent() const { return persistent_; }
    /// The settings file; empty for a store made without a directory.
    const std::filesystem::path& file() const { return file_.file; }

private:
    using Value = settings_record::Value;

    void load(bool mayWrite);
    void store(std::string_view key, Value value);
    /// Keeps the file on disk as the backup (or aside, when unreadable), then writes the record.
    void save();
    /// Writes values_ over the file.
    bool writeFile();
    std::optional<double> recordIn(const settings_record::Map& values) const;
    /// Takes the record's keys from there into values_.
    void adoptRecord(const settings_record::Map& from);
    std::string recordText(const settings_record::Map& values) const;

    settings_record::Map values_;
    atomic_file::Target file_{{}};
    atomic_file::Target backup_{{}};
    std::filesystem::path bad_;
    atomic_file::FolderLock lock_;
    Record record_;
    /// the record in the bytes last written or read (written_), and in the backup, as far as this store knows
    std::optional<double> writtenRecord_;
    std::optional<double> backupRecord_;
    /// the backup could not be replaced: saves go on without one (and say so once)
    bool backupFailed_ = false;
    bool persistent_ = false;
    bool dirty_ = false;
    WriteListener listener_;
    // Reused by every write: the file as read back, the bytes last written (a file still holding them
    // needs no parse to be known good), and the new record.
    std::string onDisk_;
    std::string written_;
    std::string next_;
};

/// The store game code reads and writes: the one installed with setSettings, else a process-wide
/// memory-only store.
SettingsStore& settings();
/// Installs store as the current one (nullptr goes back to the memory-only store). Not owned.
void setSettings(SettingsStore* store);

}  // namespace engine
