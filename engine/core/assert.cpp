/*
 * Sends a failed check to the one handler installed for the whole process, if there is one, then
 * logs it and aborts.
 */
#include "engine/core/assert.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {
AssertHandler installed = nullptr;
}  // namespace

AssertHandler setAssertHandler(AssertHandler handler) {
    AssertHandler previous = installed;
    installed = handler;
    return previous;
}

}  // namespace engine

namespace engine::detail {

void assertFailed(const char* condition, const char* message, const char* file, int line) {
    // A handler that throws leaves from here, skipping the log line and the abort.
    if (installed) installed(condition, message, file, line);
    log::error(std::string(file) + ":" + std::to_string(line) + ": " + message + " (" + condition +
               " does not hold)");
    std::abort();
}

}  // namespace engine::detail
