#pragma once
// OpenAL Soft reads its configuration once a process, so each scenario of the sound tests runs in a child
// of its own with the environment it needs. The child reports the first check that failed as its exit code.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace engine::openal::test {

/// body's exit code, run in a child process; 100 when the child did not exit.
inline int inChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

}  // namespace engine::openal::test
