#include "engine/platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace engine::atomic_file {
namespace {

std::string failure(std::string_view what, const std::filesystem::path& file) {
    return std::string(what) + " " + file.string() + ": " + std::strerror(errno);
}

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

}  // namespace

Target::Target(std::filesystem::path f) : file(std::move(f)), temp(file), dir(file.parent_path()) {
    temp += ".tmp";
    if (dir.empty()) dir = ".";
}

ReadResult readAll(const std::filesystem::path& file, std::string& out, std::string& error) {
    out.clear();
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        error = failure("cannot open", file);
        return ReadResult::Failed;
    }
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            error = failure("cannot read", file);
            ::close(fd);
            return ReadResult::Failed;
        }
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool replace(const Target& target, std::string_view contents, std::string& error) {
    const std::filesystem::path& temp = target.temp;
    const std::filesystem::path& file = target.file;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = failure("cannot create", temp);
        return false;
    }
    const char* data = contents.data();
    size_t left = contents.size();
    bool ok = true;
    while (ok && left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n >= 0) {
            data += n;
            left -= static_cast<size_t>(n);
        } else if (errno != EINTR) {
            error = failure("cannot write", temp);
            ok = false;
        }
    }
    if (ok && ::fsync(fd) != 0) {
        error = failure("cannot sync", temp);
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        error = failure("cannot close", temp);
        ok = false;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        error = failure("cannot rename over", file);
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    if (!syncDirectory(target.dir, error)) return false;
    if (g_replacedHook) g_replacedHook();
    return true;
}

void setReplacedHook(void (*hook)()) {
    g_replacedHook = hook;
}

bool preserveAs(const std::filesystem::path& from, const Target& to, std::string_view contents,
                std::string& error) {
    // The link goes in under a temporary name first: rename is the only step that touches `to`.
    ::unlink(to.temp.c_str());
    if (::link(from.c_str(), to.temp.c_str()) == 0) {
        if (::rename(to.temp.c_str(), to.file.c_str()) == 0) {
            if (g_replacedHook) g_replacedHook();
            return true;
        }
        ::unlink(to.temp.c_str());
    }
    return replace(to, contents, error);
}

}  // namespace engine::atomic_file
