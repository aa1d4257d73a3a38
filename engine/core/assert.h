#pragma once
// Checks of programmer errors: wiring the code relies on and that no input can break (a reference the
// scene always sets, a call made in the wrong phase). A failed check logs what was expected, where, and
// stops the program; in every build, since such a fault is cheaper to find at once than as a later crash.
// Bad input (files, options, devices) is not a programmer error: it gets a log line and a fallback.

namespace engine {

/// What a failed check calls, given the check's condition, message and place. A replacement (a test's,
/// that throws to see the check fail) must not return: one that returns is followed by the default stop.
using AssertHandler = void (*)(const char* condition, const char* message, const char* file, int line);

/// Installs the handler of failed checks (nullptr: the default, which logs and stops the program) and
/// returns the one it replaces.
AssertHandler setAssertHandler(AssertHandler handler);

}  // namespace engine

namespace engine::detail {

[[noreturn]] void assertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace engine::detail

/// ENGINE_ASSERT(condition, "what the caller got wrong")
#define ENGINE_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0)   \
                 : ::engine::detail::assertFailed(#condition, message, __FILE__, __LINE__))
