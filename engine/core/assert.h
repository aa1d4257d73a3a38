#pragma once
// Checks of programmer errors: wiring the code relies on and that no input can break (a reference the
// scene always sets, a call made in the wrong phase). A failed check logs what was expected, where, and
// stops the program; in every build, since such a fault is cheaper to find at once than as a later crash.
// Bad input (files, options, devices) is not a programmer error: it gets a log line and a fallback.

namespace engine::detail {

[[noreturn]] void assertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace engine::detail

/// ENGINE_ASSERT(condition, "what the caller got wrong")
#define ENGINE_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0)   \
                 : ::engine::detail::assertFailed(#condition, message, __FILE__, __LINE__))
