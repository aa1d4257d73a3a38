#pragma once
// Small files replaced as a whole, so that a crash or kill leaves the old bytes or the new, never a mix.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::atomic_file {

enum class ReadResult { Ok, Missing, Failed };

/// Reads the whole file into out. On Failed, error says why.
ReadResult readAll(const std::filesystem::path& file, std::string& out, std::string& error);

/// A file and the names its replacement goes through, worked out once so that a write allocates nothing.
struct Target {
    explicit Target(std::filesystem::path file);
    std::filesystem::path file;
    std::filesystem::path temp;  // `<file>.tmp`
    std::filesystem::path dir;   // synced after the rename
};

/// Writes contents to `<file>.tmp`, fsyncs it, renames it over file and fsyncs the directory.
bool replace(const Target& file, std::string_view contents, std::string& error);

/// Makes `to` hold the bytes of `from` (which are `contents`) without ever leaving `to` half written: a hard
/// link where the file system allows one, else a copy through replace().
bool preserveAs(const std::filesystem::path& from, const Target& to, std::string_view contents,
                std::string& error);

/// Called after each successful replace() or preserveAs(): the browser build writes its storage back there.
void setReplacedHook(void (*hook)());

}  // namespace engine::atomic_file
