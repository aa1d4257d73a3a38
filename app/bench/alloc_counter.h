#pragma once
// Counts the process's heap allocations by replacing the global operator new. Linked into the deadlane
// program only, never into the libraries the tests use, so that nothing else pays for it or depends on it.

#include <cstdint>

namespace app {

/// Every operator new (all its forms) since the start of the process.
uint64_t heapAllocationCount();

}  // namespace app
