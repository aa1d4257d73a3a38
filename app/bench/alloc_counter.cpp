/*
 * Replaces the global operator new and delete so that heap allocations can be counted. The new
 * forms go through allocate or allocateAligned, which raise one shared atomic counter, let the
 * tracer note the call stack and then take memory from the C heap. The throwing forms add orThrow,
 * and the delete forms hand the block to free. heapAllocationCount reads the counter and also
 * drives the tracer.
 */
#include "app/bench/alloc_counter.h"

#include "app/bench/alloc_trace.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace app {
namespace {

// Constant-initialised, so allocations made by other files' static initialisers already count.
std::atomic<uint64_t> g_allocations{0};

// Kept out of line, so that every allocation's stack starts with the same frames for the tracer to skip.
[[gnu::noinline]] void* allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    alloc_trace::record();
    // malloc(0) may return null, which orThrow would take for a failure, so an empty request asks
    // for one byte.
    return std::malloc(size == 0 ? 1 : size);
}

[[gnu::noinline]] void* allocateAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    alloc_trace::record();
    // Rounds up to whole alignments: 20 bytes at alignment 16 give (20 + 15) / 16 * 16 = 32.
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}

// Only the throwing forms pass through here; the nothrow forms hand the null back to their caller.
void* orThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

uint64_t heapAllocationCount() {
    // A read has a side effect when tracing is on, so an extra caller would shift the traced
    // stretch.
    alloc_trace::countRead();
    return g_allocations.load(std::memory_order_relaxed);
}

}  // namespace app

// Every form of new and delete is replaced, so that each pair goes through malloc and free alike.
void* operator new(std::size_t size) {
    return app::orThrow(app::allocate(size));
}
void* operator new[](std::size_t size) {
    return app::orThrow(app::allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return app::allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return app::allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return app::orThrow(app::allocateAligned(size, a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return app::orThrow(app::allocateAligned(size, a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return app::allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return app::allocateAligned(size, a);
}

// free takes blocks from both malloc and aligned_alloc, and ignores null, so the size and
// alignment passed to the other forms can go unused.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
