#include "engine/backends/openal/library_noise.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/log.h"

namespace engine::openal {

namespace {

/// A file, not a pipe: a chatty library can never block on a full buffer. One for the process, emptied
/// before each call, so that the look for a device every few seconds opens no file (the first call
/// makes it, at the start).
std::FILE* noiseFile() {
    static std::FILE* const file = std::tmpfile();
    return file;
}

void diverted(const std::function<void()>& call, bool logged) {
    std::fflush(stderr);
    std::FILE* noise = noiseFile();
    if (noise) {
        std::rewind(noise);
        if (::ftruncate(::fileno(noise), 0) != 0) noise = nullptr;
    }
    const int saved = noise ? ::dup(STDERR_FILENO) : -1;
    if (saved < 0 || ::dup2(::fileno(noise), STDERR_FILENO) < 0) {
        if (saved >= 0) ::close(saved);
        call();
        return;
    }
    call();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::rewind(noise);
    if (!logged) return;
    char line[512];
    while (std::fgets(line, sizeof line, noise)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (!text.empty()) log::info("sound library: " + text);
    }
}

}  // namespace

void withLibraryNoiseLogged(const std::function<void()>& call) {
    diverted(call, true);
}

void withLibraryNoiseDropped(const std::function<void()>& call) {
    diverted(call, false);
}

}  // namespace engine::openal
