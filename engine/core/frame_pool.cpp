#include "engine/core/frame_pool.h"

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define DL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define DL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define DL_POISON(p, n) ((void)(p), (void)(n))
#define DL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::frame_pool {
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // blocks up to 2 KiB come from the pool
constexpr std::size_t kBlocksPerChunk = 64;

struct FreeBlock {
    FreeBlock* next;
};

// Chunks are linked through a header that is never poisoned, so the leak checker sees every chunk
// reachable (it ignores the links inside poisoned free blocks).
struct alignas(std::max_align_t) Chunk {
    Chunk* next;
};

struct Pools {
    FreeBlock* free[kClasses] = {};
    Chunk* chunks = nullptr;
    std::size_t inUse = 0;
};

Pools& pools() {
    static Pools p;
    return p;
}

std::size_t classOf(std::size_t size) {
    return (size + kGranule - 1) / kGranule - 1;
}

}  // namespace

void* allocate(std::size_t size) {
    Pools& p = pools();
    const std::size_t c = classOf(size);
    if (c >= kClasses) {
        ++p.inUse;
        return ::operator new(size);
    }
    if (!p.free[c]) {
        // chunks are kept for the life of the process; routines come and go all game long
        const std::size_t blockSize = (c + 1) * kGranule;
        auto* header = static_cast<Chunk*>(::operator new(sizeof(Chunk) + blockSize * kBlocksPerChunk));
        header->next = p.chunks;
        p.chunks = header;
        auto* chunk = reinterpret_cast<std::byte*>(header + 1);
        for (std::size_t i = 0; i < kBlocksPerChunk; ++i) {
            auto* b = reinterpret_cast<FreeBlock*>(chunk + i * blockSize);
            b->next = p.free[c];
            p.free[c] = b;
            DL_POISON(b, blockSize);  // a frame used after release shows up in the sanitizer build
        }
    }
    FreeBlock* b = p.free[c];
    DL_UNPOISON(b, (c + 1) * kGranule);
    p.free[c] = b->next;
    ++p.inUse;
    return b;
}

void release(void* block, std::size_t size) noexcept {
    if (!block) return;
    Pools& p = pools();
    --p.inUse;
    const std::size_t c = classOf(size);
    if (c >= kClasses) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = p.free[c];
    p.free[c] = b;
    DL_POISON(b, (c + 1) * kGranule);
}

std::size_t blocksInUse() {
    return pools().inUse;
}

}  // namespace engine::frame_pool
