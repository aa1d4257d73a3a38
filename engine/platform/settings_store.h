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
// Every write replaces that file atomically (temporary file, fsync, rename, fsync of the directory), so a
// crash or kill leaves either the old or the new record. The file being replaced, when it still reads back
// well, is kept beside it as `settings.json.bak`. A file that cannot be read (bad JSON, wrong shapes, a value
// of the wrong kind, a non-finite float, an integer outside 32 bits, a key in both maps, another version) is
// moved aside to `settings.json.bad` with one log line, and the store comes back from the backup, or empty
// when there is none that reads back well. When the directory cannot be written the store logs one line and
// goes on in memory.
//
// Not thread-safe: used from the frame loop only.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/platform/atomic_file.h"
#include "engine/platform/settings_record.h"

namespace engine {

class SettingsStore {
public:
    /// Sees every accepted set, changed or not, after it is stored. Ints arrive exactly; a float arrives as
    /// the double of its shortest decimal form (0.1f as 0.1), as the file has it. Deletions are not reported.
    using WriteListener = std::function<void(std::string_view key, double value)>;

    /// Memory only: nothing is read or persisted.
    SettingsStore();
    /// Reads `settings.json` from dir, creating dir when it is missing.
    explicit SettingsStore(const std::filesystem::path& dir);
    static SettingsStore open(const std::filesystem::path& dir) { return SettingsStore(dir); }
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

    void setWriteListener(WriteListener listener) { listener_ = std::move(listener); }

    /// Writes the file when anything changed since the last write; nothing otherwise.
    void flush();
    /// Changes not yet written.
    bool dirty() const { return dirty_; }

    /// False for a memory-only store, or once the directory turned out not to be writable.
    bool persistent() const { return persistent_; }
    /// The settings file; empty for a store made without a directory.
    const std::filesystem::path& file() const { return file_.file; }

private:
    using Value = settings_record::Value;

    void load();
    void store(std::string_view key, Value value);
    void save();

    settings_record::Map values_;
    atomic_file::Target file_{{}};
    atomic_file::Target backup_{{}};
    std::filesystem::path bad_;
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
