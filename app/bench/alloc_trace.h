#pragma once
// A debugging aid for the allocation count: with DEADLANE_ALLOC_TRACE=1 in the environment, the deadlane
// program records the call stack of every heap allocation made while the --bench count runs (from the end
// of warm-up to the report) and prints the most frequent stacks to stderr when the count is taken. Each
// stack is printed as addresses relative to its module, ready for
//     addr2line -Cfpi -e build/default/app/deadlane <addresses>
// Build with debug information (the default preset) for useful names. Costly: never on in a timed run.

#include <cstdint>

namespace app::alloc_trace {

/// Whether DEADLANE_ALLOC_TRACE asks for a trace; read once.
bool wanted();
/// Called for every allocation; records its stack while a trace runs. Allocates nothing.
void record();
/// Called at each read of the allocation count: the first read starts the trace, the second prints it.
void countRead();

}  // namespace app::alloc_trace
