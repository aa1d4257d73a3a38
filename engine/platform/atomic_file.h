#pragma once
// The game's file system calls, all in one place so that a build for another platform swaps this file
// alone: bounded reads of whole regular files, small files replaced as a whole (a crash or kill leaves the
// old bytes or the new, never a mix), copies set aside under names that are never reused, and an advisory
// lock on a folder.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine::atomic_file {

enum class ReadResult { Ok, Missing, TooLarge, Failed };

/// Reads the whole of a regular file into out, following links. A FIFO, device, socket or directory is
/// refused at once (it is never opened for blocking reads) as Failed; a file of more than maxBytes is
/// TooLarge. Unless Ok, error says why, naming the file.
ReadResult readAll(const std::filesystem::path& file, std::string& out, std::string& error,
                   std::size_t maxBytes);

/// "1 MB", "64 MB", "512 bytes": a size limit as messages give it.
std::string sizeText(std::size_t bytes);

/// A file and the names its replacement goes through, worked out once so that a write allocates nothing.
struct Target {
    explicit Target(std::filesystem::path file);
    std::filesystem::path file;
    /// `<file>.tmp.`: temporaries are this followed by the process id and a number, each created afresh
    /// (an existing name, or a link planted there, is skipped, never followed or written through)
    std::string tempPrefix;
    /// the temporary in use; its capacity is kept between writes
    std::string temp;
    std::filesystem::path dir;  // synced after the rename
};

/// Writes contents to a new temporary, fsyncs it, renames it over file and fsyncs the directory. A failure
/// leaves no temporary behind.
bool replace(Target& target, std::string_view contents, std::string& error);

/// Makes `to` hold the bytes of `from` (which are `contents`) without ever leaving `to` half written: a hard
/// link where the file system allows one, else a copy through replace().
bool preserveAs(const std::filesystem::path& from, Target& to, std::string_view contents, std::string& error);

/// Keeps a copy of `from` under the first of `base`, `base.1`, ... `base.<kAsideNames - 1>` that does not
/// exist yet, leaving `from` where it is and every other copy as it was: a hard link, else a new file
/// holding contents (when contents is null, the file itself is moved there instead). When every name is
/// taken, the oldest copy (by modification time) is removed and its name used: the newest kAsideNames
/// copies are kept. Sets where.
bool keepAside(const std::filesystem::path& from, const std::filesystem::path& base,
               const std::string* contents, std::filesystem::path& where, std::string& error);
inline constexpr int kAsideNames = 20;

/// Writes contents as the whole of an output a user named (a screenshot). A regular file, or a name where
/// nothing is yet, is replaced through replace(): a failed write (a full disk) leaves what was there and no
/// temporary. A character device or a FIFO with a reader gets the bytes straight; anything else (a folder,
/// a block device, a FIFO no one reads) is refused at once. Every write and the close are checked.
bool writeOutput(const std::filesystem::path& file, std::string_view contents, std::string& error);

/// Opens file for appending, creating it when missing: a link planted at its name is never followed
/// (O_NOFOLLOW) and anything but a regular file is refused without waiting. A descriptor, or -1 with error
/// set.
int openAppend(const std::filesystem::path& file, std::string& error);

/// Removes what an interrupted write left: every file or link in target's folder whose name begins with
/// target's temporary prefix (or is the `<file>.tmp` of earlier versions). Only safe while holding the
/// folder's lock.
void removeTemporaries(const Target& target);

/// What kind of thing stands at a path, not following a link at the end: for messages.
enum class Kind { Missing, File, Directory, Link, Other };
Kind kindOf(const std::filesystem::path& path);

/// An advisory lock on a folder, held through a lock file in it by one open file at a time (another
/// process, or another lock in this one, finds it busy). Released when this goes away or the process ends.
class FolderLock {
public:
    enum class Result { Held, Busy, Failed };
    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();

    /// Never waits: Busy when someone else holds it.
    Result acquire(const std::filesystem::path& lockFile, std::string& error);
    bool held() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
};

/// Called after each successful replace() or preserveAs(): the browser build writes its storage back there.
void setReplacedHook(void (*hook)());

/// Asked by FolderLock::acquire() before it takes a lock: true makes it Busy. The browser build answers
/// whether another tab of the same browser owns the game, which no file lock of this page can see.
void setLockedElsewhereHook(bool (*lockedElsewhere)());

}  // namespace engine::atomic_file
