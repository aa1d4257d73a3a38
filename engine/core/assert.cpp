/*
 * Logs a failed check as one error line, such as "door.cpp:12: no hinge (hinge does not hold)",
 * then aborts.
 */
#include "engine/core/assert.h"

#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine::detail {

void assertFailed(const char* condition, const char* message, const char* file, int line) {
    log::error(std::string(file) + ":" + std::to_string(line) + ": " + message + " (" + condition +
               " does not hold)");
    std::abort();
}

}  // namespace engine::detail
