#pragma once
// Counts the process's heap allocations by replacing the global operator new, and every call of the C
// library's allocator by replacing malloc and its kin (where the C library is glibc and no sanitizer
// stands in for it): Bullet, the drivers and the C++ library allocate through malloc, out of operator
// new's sight. Linked into the deadlane program only, never into the libraries the tests use, so that
// nothing else pays for it or depends on it.

#include <cstdint>

namespace app {

/// Every operator new (all its forms) since the start of the process.
uint64_t heapAllocationCount();

/// Every call of malloc, calloc, realloc and the aligned forms since the start of the process, the ones
/// made for operator new included; null where they cannot be counted.
using MallocCounter = uint64_t (*)();
MallocCounter mallocCallCounter();

}  // namespace app
