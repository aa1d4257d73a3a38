/*
 * Writes files so that the name holds either the old bytes or the complete new ones: contents go
 * to a temporary beside the target, are synced, renamed over it, and then the directory is synced.
 * Around that core sit a size-limited reader, a direct write for devices and FIFOs, an append
 * opener, two ways to keep an old file's bytes under another name, and a lock for a folder.
 * Results come back as return values, with the reason in the caller's error string. A Target
 * carries the path strings between calls so that they can be reused, and two process-wide hooks
 * are the only shared state.
 */
#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

#include "engine/platform/shown_text.h"

namespace engine::atomic_file {
namespace {

/// names tried for a temporary before giving up: each one taken is an existing file or a planted link
constexpr unsigned kTempAttempts = 64;

// Reads errno, so it has to be called before close or unlink, which may overwrite the value.
std::string failure(std::string_view what, const std::filesystem::path& file) {
    return std::string(what) + " " + shownPath(file) + ": " + std::strerror(errno);
}

// A rename changes the directory, not the file, so syncing the file alone would not keep the new
// name through a power cut.
bool syncDirectory(const std::filesystem::path& dir, std::string& error) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = failure("cannot open directory", dir);
        return false;
    }
    bool ok = ::fsync(fd) == 0;
    if (!ok) error = failure("cannot sync directory", dir);
    ::close(fd);
    return ok;
}

void (*g_replacedHook)() = nullptr;
// Asked by FolderLock::acquire before it touches the lock file; null means there is nothing to
// ask.
bool (*g_lockedElsewhere)() = nullptr;

const char* kindName(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// 24 characters hold the 20 digits of the largest 64-bit value, so the conversion cannot run out
// of room and its error code needs no look.
void appendNumber(std::string& out, unsigned long n) {
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, n).ptr);
}

/// Names the next temporary in target.temp (no allocation once its capacity is there).
void nameTemp(Target& target, unsigned attempt) {
    // For the file save.json, process 4321 and attempt 0 this gives save.json.tmp.4321.0. The
    // process id keeps two processes apart, and the attempt number steps past leftovers of an
    // earlier process that had the same id.
    target.temp.assign(target.tempPrefix);
    appendNumber(target.temp, static_cast<unsigned long>(::getpid()));
    target.temp += '.';
    appendNumber(target.temp, attempt);
}

/// A new file at a fresh temporary name. O_EXCL makes an existing name, a link included, fail rather than
/// be opened; O_NOFOLLOW says the same to any reader of this code.
int createTemp(Target& target, std::string& error) {
    for (unsigned attempt = 0; attempt < kTempAttempts; ++attempt) {
        nameTemp(target, attempt);
        int fd = ::open(target.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        // A taken name is worth another attempt; other errors, such as a missing directory or no
        // permission, would meet the next name as well.
        if (errno != EEXIST && errno != ELOOP) {
            error = failure("cannot create", target.temp);
            return -1;
        }
    }
    error = "cannot create a temporary beside " + shownPath(target.file) + ": every name tried is taken";
    return -1;
}

// write may accept fewer bytes than asked: if 4 of 10 go out, the next call starts at byte 4 with
// 6 left. An interrupted call is repeated. Empty contents succeed without a call, and on false
// errno still holds the reason for the caller's message.
bool writeAll(int fd, std::string_view contents) {
    const char* data = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n >= 0) {
            data += n;
            left -= static_cast<size_t>(n);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

}  // namespace

// A larger unit is used only when it divides exactly, so the text is never rounded: 1048576 gives
// "1 MB", 2048 gives "2 KB", 1536 stays "1536 bytes".
std::string sizeText(std::size_t bytes) {
    std::string out;
    constexpr std::size_t kMB = std::size_t{1} << 20, kKB = std::size_t{1} << 10;
    if (bytes >= kMB && bytes % kMB == 0) {
        appendNumber(out, bytes / kMB);
        out += " MB";
    } else if (bytes >= kKB && bytes % kKB == 0) {
        appendNumber(out, bytes / kKB);
        out += " KB";
    } else {
        appendNumber(out, bytes);
        out += " bytes";
    }
    return out;
}

// tempPrefix and dir are built from file, so file must be declared before them in the class:
// members are initialised in declaration order, whatever the order written here.
Target::Target(std::filesystem::path f)
    : file(std::move(f)), tempPrefix(file.string()), dir(file.parent_path()) {
    tempPrefix += ".tmp.";
    // Room for the process id, the dot and the attempt number, so that nameTemp need not allocate
    // later.
    temp.reserve(tempPrefix.size() + 24);
    // A bare file name has an empty parent, which open would reject; the file then lies in the
    // working directory.
    if (dir.empty()) dir = ".";
}

// out holds data only on Ok and is empty on the other results. Missing leaves error untouched,
// since an absent file is often an ordinary case.
ReadResult readAll(const std::filesystem::path& file, std::string& out, std::string& error,
                   std::size_t maxBytes) {
    out.clear();
    // Non-blocking, so that a FIFO is refused below instead of waiting here for a writer.
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = failure("cannot open", file);
        return ReadResult::Failed;
    }
    struct stat st {};
    // The open descriptor is examined rather than the path, so the type and size belong to the
    // very file that is read.
    if (::fstat(fd, &st) != 0) {
        error = failure("cannot read", file);
        ::close(fd);
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "cannot read " + shownPath(file) + ": it is " + kindName(st.st_mode) + ", not a regular file";
        ::close(fd);
        return ReadResult::Failed;
    }
    // Closes the descriptor as well, so its result must be returned at once.
    const auto tooLarge = [&] {
        error = "cannot read " + shownPath(file) + ": it is larger than " + sizeText(maxBytes) +
                ", far more than such a file holds";
        ::close(fd);
        out.clear();
        return ReadResult::TooLarge;
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
    // One byte past the size tells a file that grew while being read; the limit holds either way.
    std::size_t used = 0;
    // For a file of 100 bytes and a limit of 1000 the buffer is 101: the first read brings 100,
    // the next finds the end in the spare byte, and no growth is needed.
    out.resize(std::min(static_cast<std::size_t>(st.st_size), maxBytes) + 1);
    for (;;) {
        if (used == out.size()) {
            // The buffer is capped at one byte over the limit, so filling it proves the file too
            // large. Below the cap it doubles, here from 101 to 202 and at last to 1001.
            if (used > maxBytes) return tooLarge();
            out.resize(std::min(out.size() * 2, maxBytes + 1));
        }
        ssize_t n = ::read(fd, out.data() + used, out.size() - used);
        if (n > 0) {
            used += static_cast<size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = failure("cannot read", file);
            ::close(fd);
            out.clear();
            return ReadResult::Failed;
        }
    }
    ::close(fd);
    out.resize(used);
    return ReadResult::Ok;
}

// The temporary shares the target's directory because rename works only within one file system.
// Until the rename succeeds the target is untouched, so a failure before it costs only the
// temporary.
bool replace(Target& target, std::string_view contents, std::string& error) {
    int fd = createTemp(target, error);
    if (fd < 0) return false;
    const std::string& temp = target.temp;
    bool ok = writeAll(fd, contents);
    if (!ok) error = failure("cannot write", temp);
    // The data must reach the disk before the rename, or a power cut could leave the new name on a
    // file with missing contents.
    if (ok && ::fsync(fd) != 0) {
        error = failure("cannot sync", temp);
        ok = false;
    }
    // Some file systems report a failed write only at close. The test of ok keeps the first
    // error's message.
    if (::close(fd) != 0 && ok) {
        error = failure("cannot close", temp);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), target.file.c_str()) != 0) {
        error = failure("cannot rename over", target.file);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The new contents are already in place here; false means that their lasting through a power
    // cut is not confirmed, and the hook is not called.
    if (!syncDirectory(target.dir, error)) return false;
    if (g_replacedHook) g_replacedHook();
    return true;
}

bool writeOutput(const std::filesystem::path& file, std::string_view contents, std::string& error) {
    struct stat st {};
    // stat follows links, so a link to a device is treated as the device. A failed stat, as for a
    // new file, also takes this path and leaves replace to report a real obstacle.
    if (::stat(file.c_str(), &st) != 0 || S_ISREG(st.st_mode)) {
        // A link the user keeps at the name leads to the file to replace, as a plain write through it would.
        std::error_code ec;
        // When the link leads nowhere, canonical fails and the given name is used, so the rename
        // puts the new file where the link was.
        std::filesystem::path at = kindOf(file) == Kind::Link ? std::filesystem::canonical(file, ec) : file;
        Target target(ec ? file : at);
        return replace(target, contents, error);
    }
    // A device or FIFO is written into directly, because a rename would put a regular file in its
    // place.
    if (!S_ISCHR(st.st_mode) && !S_ISFIFO(st.st_mode)) {
        error = "cannot write " + shownPath(file) + ": it is " + kindName(st.st_mode);
        return false;
    }
    // Non-blocking, so that a FIFO with no reader is refused (ENXIO) instead of waiting for one.
    int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = failure("cannot open", file);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // Only the open was meant not to wait. With the flag left on, a full pipe would fail with
    // EAGAIN, which writeAll takes for an error.
    bool ok = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    if (!ok) error = failure("cannot write", file);
    if (ok && !writeAll(fd, contents)) {
        error = failure("cannot write", file);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = failure("cannot close", file);
        ok = false;
    }
    return ok;
}

// Returns a descriptor the caller must close, or -1 with error set. O_APPEND places each write at
// the current end of the file, even when others append too.
int openAppend(const std::filesystem::path& file, std::string& error) {
    int fd = ::open(file.c_str(),
                    O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = errno == ELOOP ? "cannot open " + shownPath(file) + ": it is a link, which is not followed"
                               : failure("cannot open", file);
        return -1;
    }
    struct stat st {};
    // A failed fstat is folded into flags as -1, so the next test catches both failures and st is
    // read only once it has been filled.
    const int flags = ::fstat(fd, &st) == 0 ? ::fcntl(fd, F_GETFL) : -1;
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = failure("cannot open", file);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "cannot open " + shownPath(file) + ": it is " + kindName(st.st_mode) + ", not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

// The pointer has no lock, so set it while no other thread is replacing files. Null removes the
// hook.
void setReplacedHook(void (*hook)()) {
    g_replacedHook = hook;
}

void setLockedElsewhereHook(bool (*lockedElsewhere)()) {
    g_lockedElsewhere = lockedElsewhere;
}

bool preserveAs(const std::filesystem::path& from, Target& to, std::string_view contents,
                std::string& error) {
    // The link goes in under a fresh temporary name first: rename is the only step that touches `to`.
    for (unsigned attempt = 0; attempt < kTempAttempts; ++attempt) {
        nameTemp(to, attempt);
        // A hard link makes both names share the same bytes without copying. A later replace of
        // from gives that name a new file, and the old bytes stay under to.
        if (::link(from.c_str(), to.temp.c_str()) == 0) {
            if (::rename(to.temp.c_str(), to.file.c_str()) == 0) {
                if (g_replacedHook) g_replacedHook();
                return true;
            }
            error = failure("cannot rename over", to.file);
            ::unlink(to.temp.c_str());
            return false;  // a copy would meet the same refusal
        }
        if (errno != EEXIST) break;  // no hard links here: copy instead
    }
    return replace(to, contents, error);
}

namespace {

enum class Aside { Kept, Taken, Failed };

/// One attempt at keeping from's bytes under name, which must not exist yet.
Aside keepAsideAt(const std::filesystem::path& from, const std::filesystem::path& name,
                  const std::string* contents, std::string& error) {
    // link refuses an existing name instead of overwriting it, and leaves from where it is.
    if (::link(from.c_str(), name.c_str()) == 0) return Aside::Kept;
    if (errno == EEXIST) return Aside::Taken;
    // With contents at hand, a copy is written and from stays; without them the only way left is
    // to move from itself.
    if (contents) {
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST || errno == ELOOP) return Aside::Taken;
            error = failure("cannot create", name);
            return Aside::Failed;
        }
        bool ok = writeAll(fd, *contents) && ::fsync(fd) == 0;
        if (!ok) error = failure("cannot write", name);
        if (::close(fd) != 0 && ok) {
            error = failure("cannot close", name);
            ok = false;
        }
        // A partial copy must not stay, or it would use up a name and pass for a whole one.
        if (!ok) {
            ::unlink(name.c_str());
            return Aside::Failed;
        }
        return Aside::Kept;
    }
    // rename would silently replace an existing file, so the name is checked first. lstat counts a
    // link as taken even when it leads nowhere.
    struct stat st {};
    if (::lstat(name.c_str(), &st) == 0) return Aside::Taken;
    if (::rename(from.c_str(), name.c_str()) != 0) {
        error = failure("cannot move aside", from);
        return Aside::Failed;
    }
    return Aside::Kept;
}

// Nanoseconds decide only within the same second. Equal times give false, so in the search for the
// oldest copy the lower number wins a tie.
bool olderThan(const struct stat& a, const struct stat& b) {
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec < b.st_mtim.tv_sec;
    return a.st_mtim.tv_nsec < b.st_mtim.tv_nsec;
}

}  // namespace

// Tries base first, then base.1, base.2 and so on below kAsideNames. Whether from still exists
// afterwards depends on how the copy was kept: a link or a written copy leaves it, a move does
// not.
bool keepAside(const std::filesystem::path& from, const std::filesystem::path& base,
               const std::string* contents, std::filesystem::path& where, std::string& error) {
    const auto nameAt = [&base](int i) {
        std::filesystem::path name = base;
        if (i > 0) name += "." + std::to_string(i);
        return name;
    };
    // where is set before the sync, so it names the copy even if the sync fails and the result is
    // false.
    const auto kept = [&](std::filesystem::path name) {
        where = std::move(name);
        return syncDirectory(where.parent_path().empty() ? "." : where.parent_path(), error);
    };
    for (int i = 0; i < kAsideNames; ++i) {
        std::filesystem::path name = nameAt(i);
        switch (keepAsideAt(from, name, contents, error)) {
            case Aside::Kept:
                return kept(std::move(name));
            case Aside::Failed:
                return false;
            case Aside::Taken:
                break;
        }
    }
    // Every name is taken: the oldest copy (a file, never a folder or a link put there) gives its name up,
    // so that a damaged file is always kept and the store goes on.
    int oldest = -1;
    struct stat oldestSt {};
    for (int i = 0; i < kAsideNames; ++i) {
        struct stat st {};
        if (::lstat(nameAt(i).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (oldest < 0 || olderThan(st, oldestSt)) oldest = i, oldestSt = st;
    }
    if (oldest < 0) {
        error = "cannot keep " + shownPath(from) + " aside: all " + std::to_string(kAsideNames) +
                " names for its copies are taken by something other than a file";
        return false;
    }
    std::filesystem::path name = nameAt(oldest);
    if (::unlink(name.c_str()) != 0) {
        error = failure("cannot remove the oldest copy", name);
        return false;
    }
    // The name has just been freed, so finding it taken means that something else created it in
    // between; there is no second round.
    switch (keepAsideAt(from, name, contents, error)) {
        case Aside::Kept:
            return kept(std::move(name));
        case Aside::Taken:
            error = "cannot keep " + shownPath(from) + " aside: " + shownPath(name) +
                    " came back while it was written";
            return false;
        case Aside::Failed:
            return false;
    }
    return false;
}

// Matches the temporaries of any process id, so it must not run while another process is replacing
// this file, whose temporary would vanish before its rename.
void removeTemporaries(const Target& target) {
    const std::string prefix = target.file.filename().string() + ".tmp";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(target.dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        // The character after the prefix must be a dot or nothing: save.json.tmp and
        // save.json.tmp.4321.0 go, save.json.tmpl stays.
        if (name.size() != prefix.size() && name[prefix.size()] != '.') continue;
        if (it->symlink_status(ec).type() == std::filesystem::file_type::directory) continue;
        ::unlink(it->path().c_str());  // a link itself, never what it points at
    }
}

// lstat reports a link as a link, even one that leads nowhere. Errors other than ENOENT give
// Other, so that an unreadable path is not mistaken for a missing file.
Kind kindOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? Kind::Missing : Kind::Other;
    if (S_ISREG(st.st_mode)) return Kind::File;
    if (S_ISDIR(st.st_mode)) return Kind::Directory;
    if (S_ISLNK(st.st_mode)) return Kind::Link;
    return Kind::Other;
}

// The source is left with -1, so a single object owns the descriptor and closes it.
FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    // Without this test, a self-move would drop the lock it is meant to keep.
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderLock::~FolderLock() {
    release();
}

void FolderLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor of the open file drops the flock
    fd_ = -1;
}

// A lock this object already holds is dropped first, so any result but Held leaves it without one.
// The lock belongs to the open file, so a second FolderLock in the same process also gets Busy.
// Releasing leaves the lock file in place: were it deleted, two processes could hold locks on
// different files of the same name.
FolderLock::Result FolderLock::acquire(const std::filesystem::path& lockFile, std::string& error) {
    release();
    if (g_lockedElsewhere && g_lockedElsewhere()) {
        error = lockFile.string() + " is held by another copy of the game";
        return Result::Busy;
    }
    // The second pass is reached only after a link at the name was removed.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            // A link planted at the lock's name is removed, not followed.
            if (errno == ELOOP && attempt == 0 && ::unlink(lockFile.c_str()) == 0) continue;
            error = failure("cannot open", lockFile);
            return Result::Failed;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            // Saved now, because building the message and closing may change errno.
            const bool busy = errno == EWOULDBLOCK;
            error = failure("cannot lock", lockFile);
            ::close(fd);
            return busy ? Result::Busy : Result::Failed;
        }
        fd_ = fd;
        return Result::Held;
    }
    error = "cannot open " + shownPath(lockFile);
    return Result::Failed;
}

}  // namespace engine::atomic_file
