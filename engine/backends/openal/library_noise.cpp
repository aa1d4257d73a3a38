#include "engine/backends/openal/library_noise.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/core/log.h"

namespace engine::openal {

namespace {

void diverted(const std::function<void()>& call, bool logged) {
    std::fflush(stderr);
    // a file, not a pipe: a chatty library can never block on a full buffer
    std::FILE* noise = std::tmpfile();
    const int saved = noise ? ::dup(STDERR_FILENO) : -1;
    if (saved < 0 || ::dup2(::fileno(noise), STDERR_FILENO) < 0) {
        if (saved >= 0) ::close(saved);
        if (noise) std::fclose(noise);
        call();
        return;
    }
    call();
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    std::rewind(noise);
    if (!logged) {
        std::fclose(noise);
        return;
    }
    char line[512];
    while (std::fgets(line, sizeof line, noise)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (!text.empty()) log::info("sound library: " + text);
    }
    std::fclose(noise);
}

}  // namespace

void withLibraryNoiseLogged(const std::function<void()>& call) {
    diverted(call, true);
}

void withLibraryNoiseDropped(const std::function<void()>& call) {
    diverted(call, false);
}

}  // namespace engine::openal
