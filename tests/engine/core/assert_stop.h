#pragma once
// Failed checks seen by a test in its own process (the browser build has no other): while an
// AssertsThrow lives, a failed ENGINE_ASSERT throws an AssertStop instead of stopping the program.

#include <string>

#include "engine/core/assert.h"

namespace engine::test {

struct AssertStop {
    std::string condition;
    std::string message;
    std::string place;  /// file:line
};

class AssertsThrow {
public:
    AssertsThrow() : previous_(setAssertHandler(&stop)) {}
    ~AssertsThrow() { setAssertHandler(previous_); }
    AssertsThrow(const AssertsThrow&) = delete;
    AssertsThrow& operator=(const AssertsThrow&) = delete;

private:
    [[noreturn]] static void stop(const char* condition, const char* message, const char* file, int line) {
        throw AssertStop{condition, message, std::string(file) + ":" + std::to_string(line)};
    }
    AssertHandler previous_;
};

}  // namespace engine::test
