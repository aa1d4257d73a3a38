#include "app/bench/alloc_counter.h"

#include "app/bench/alloc_trace.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

// glibc's own allocator under the names it exports for wrappers like this one. The sanitizers put
// allocators of their own in its place: there the malloc calls are not counted.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#if defined(__has_feature)
#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer) && !__has_feature(memory_sanitizer)
#define DEADLANE_COUNT_MALLOC 1
#endif
#else
#define DEADLANE_COUNT_MALLOC 1
#endif
#endif

namespace app {
namespace {

// Constant-initialised, so allocations made by other files' static initialisers already count.
std::atomic<uint64_t> g_allocations{0};

// Kept out of line, so that every allocation's stack starts with the same frames for the tracer to skip.
[[gnu::noinline]] void* allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
#ifndef DEADLANE_COUNT_MALLOC
    alloc_trace::record();  // else malloc records it
#endif
    return std::malloc(size == 0 ? 1 : size);
}

[[gnu::noinline]] void* allocateAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
#ifndef DEADLANE_COUNT_MALLOC
    alloc_trace::record();
#endif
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
    alloc_trace::countRead();
    return g_allocations.load(std::memory_order_relaxed);
}

#ifdef DEADLANE_COUNT_MALLOC
namespace {
std::atomic<uint64_t> g_mallocCalls{0};
uint64_t mallocCallCount() {
    return g_mallocCalls.load(std::memory_order_relaxed);
}
}  // namespace
MallocCounter mallocCallCounter() {
    return &mallocCallCount;
}
#else
MallocCounter mallocCallCounter() {
    return nullptr;
}
#endif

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

#ifdef DEADLANE_COUNT_MALLOC
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {
// Kept out of line, so that every call's stack starts with the same frames for the tracer to skip.
[[gnu::noinline]] void countMalloc() {
    app::g_mallocCalls.fetch_add(1, std::memory_order_relaxed);
    app::alloc_trace::record();
}

// Each call goes on to the allocator the process would have had without this one: the next in the
// search order (a preloaded counter or checker, else glibc's), found at the first call. Looking it up may
// allocate: meanwhile glibc's own serves, which frees alike.
thread_local bool t_resolving = false;
template <class F>
F next(F& slot, const char* name, F fallback) {
    if (F f = __atomic_load_n(&slot, __ATOMIC_ACQUIRE)) return f;
    if (t_resolving) return fallback;
    t_resolving = true;
    auto* found = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
    t_resolving = false;
    F f = found ? found : fallback;
    __atomic_store_n(&slot, f, __ATOMIC_RELEASE);
    return f;
}

using MallocFn = void* (*)(std::size_t);
using CallocFn = void* (*)(std::size_t, std::size_t);
using ReallocFn = void* (*)(void*, std::size_t);
using MemalignFn = void* (*)(std::size_t, std::size_t);
using PosixMemalignFn = int (*)(void**, std::size_t, std::size_t);
MallocFn g_malloc = nullptr;
CallocFn g_calloc = nullptr;
ReallocFn g_realloc = nullptr;
MemalignFn g_memalign = nullptr;
MemalignFn g_alignedAlloc = nullptr;
PosixMemalignFn g_posixMemalign = nullptr;

int libcPosixMemalign(void** out, std::size_t align, std::size_t size) {
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    void* p = __libc_memalign(align, size);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}  // namespace

// Every entry of the C allocator that hands out memory; free and malloc_usable_size are left alone.
extern "C" {
void* malloc(std::size_t size) {
    countMalloc();
    return next(g_malloc, "malloc", &__libc_malloc)(size);
}
void* calloc(std::size_t nmemb, std::size_t size) {
    countMalloc();
    return next(g_calloc, "calloc", &__libc_calloc)(nmemb, size);
}
void* realloc(void* ptr, std::size_t size) {
    countMalloc();
    return next(g_realloc, "realloc", &__libc_realloc)(ptr, size);
}
void* memalign(std::size_t align, std::size_t size) {
    countMalloc();
    return next(g_memalign, "memalign", &__libc_memalign)(align, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    countMalloc();
    return next(g_alignedAlloc, "aligned_alloc", &__libc_memalign)(alignment, size);
}
int posix_memalign(void** memptr, std::size_t alignment, std::size_t size) {
    countMalloc();
    return next(g_posixMemalign, "posix_memalign", &libcPosixMemalign)(memptr, alignment, size);
}
}
#endif
