#pragma once
// Recycles fixed-size blocks for coroutine frames, so that starting a routine in steady play
// does not touch the heap. Single-threaded, like everything that runs routines.

#include <cstddef>

namespace engine::frame_pool {

void* allocate(std::size_t size);
void release(void* block, std::size_t size) noexcept;

/// Blocks handed out and not yet released, for tests and benchmarks.
std::size_t blocksInUse();

}  // namespace engine::frame_pool
