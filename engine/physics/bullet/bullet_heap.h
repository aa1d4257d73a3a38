#pragma once
// Bullet's memory, kept: every allocation of Bullet's (nodes of the broadphase trees, shapes, collision
// algorithms, the growth of its arrays) comes from blocks of a few sizes carved out of large slabs, and a
// freed block waits for the next allocation of its size instead of going back to malloc. Bullet frees and
// makes the same objects over and over in play (a proxy moving between the broadphase's trees, a collider
// given a new shape); once the busiest moment has been seen, that costs no call of malloc.
//
// Installed for the whole process before main runs, so that no block of Bullet's is freed by an allocator
// other than the one that made it; a block made before (by malloc) is told apart and freed by free.

#include <cstdint>

namespace engine::detail::bullet_heap {

/// Makes sure the heap is Bullet's (it is from the start of the process); the scene calls it, which also
/// keeps this file in every program that uses the scene.
void install();
/// Calls of malloc the heap has made since the start of the process.
uint64_t mallocCalls();

}  // namespace engine::detail::bullet_heap
