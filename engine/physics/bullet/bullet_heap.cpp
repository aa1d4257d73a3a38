#include "engine/physics/bullet/bullet_heap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdlib>
#include <mutex>

namespace engine::detail::bullet_heap {
namespace {

constexpr std::size_t kHeader = 16;           /// bytes before each block: its class (keeps 16-byte alignment)
constexpr std::size_t kSlabBytes = 64 << 10;  /// bytes of each slab the small classes are cut from
constexpr uint32_t kMagic = 0x4248'6561u;     // marks a block of this heap
constexpr uint32_t kLarge = UINT32_MAX;       // class of a block too big for the classes: malloc's own

// Classes of 16-byte steps up to 512 bytes, then powers of two up to 16 KB; past that, malloc directly.
constexpr std::size_t kFineStep = 16;
constexpr std::size_t kFineLimit = 512;
constexpr std::size_t kFineClasses = kFineLimit / kFineStep;
constexpr std::size_t kCoarseClasses = 5;  // 1, 2, 4, 8, 16 KB
constexpr std::size_t kClasses = kFineClasses + kCoarseClasses;

struct Header {
    uint32_t magic;
    uint32_t sizeClass;
    uint64_t pad;
};
static_assert(sizeof(Header) == kHeader);

struct FreeBlock {
    FreeBlock* next;
};

std::size_t classBytes(std::size_t c) {
    return c < kFineClasses ? (c + 1) * kFineStep : std::size_t(1024) << (c - kFineClasses);
}

std::size_t classOf(std::size_t bytes) {
    if (bytes <= kFineLimit) return bytes == 0 ? 0 : (bytes - 1) / kFineStep;
    std::size_t c = kFineClasses;
    while (c < kClasses && classBytes(c) < bytes) ++c;
    return c;  // kClasses: too big
}

struct Heap {
    std::mutex lock;  // the scene is built on a second thread while the window opens
    std::array<FreeBlock*, kClasses> free{};
    // the rest of the slab the smallest classes are cut from
    char* slabAt = nullptr;
    std::size_t slabLeft = 0;
    uint64_t mallocCalls = 0;

    void* fresh(std::size_t bytes) {
        ++mallocCalls;
        return std::malloc(bytes);
    }

    /// A block of class c with its header, from the slab (small classes) or malloc.
    char* carve(std::size_t c) {
        const std::size_t bytes = kHeader + classBytes(c);
        if (bytes * 8 > kSlabBytes) return static_cast<char*>(fresh(bytes));
        if (slabLeft < bytes) {
            // the old slab's tail is too small for this class: left unused (its blocks stay in use)
            slabAt = static_cast<char*>(fresh(kSlabBytes));
            if (!slabAt) {
                slabLeft = 0;
                return nullptr;
            }
            slabLeft = kSlabBytes;
        }
        char* block = slabAt;
        slabAt += bytes;
        slabLeft -= bytes;
        return block;
    }

    void* allocate(std::size_t size) {
        const std::size_t c = classOf(size);
        std::lock_guard<std::mutex> hold(lock);
        char* block = nullptr;
        if (c == kClasses) {
            block = static_cast<char*>(fresh(kHeader + size));
        } else if (FreeBlock* f = free[c]) {
            free[c] = f->next;
            block = reinterpret_cast<char*>(f) - kHeader;
        } else {
            block = carve(c);
        }
        if (!block) return nullptr;
        auto* h = reinterpret_cast<Header*>(block);
        h->magic = kMagic;
        h->sizeClass = c == kClasses ? kLarge : uint32_t(c);
        return block + kHeader;
    }

    void release(void* p) {
        if (!p) return;
        char* block = static_cast<char*>(p) - kHeader;
        auto* h = reinterpret_cast<Header*>(block);
        if (h->magic != kMagic || (h->sizeClass >= kClasses && h->sizeClass != kLarge)) {
            std::free(p);  // made by malloc before the heap was installed
            return;
        }
        std::lock_guard<std::mutex> hold(lock);
        if (h->sizeClass == kLarge) {
            h->magic = 0;
            std::free(block);
            return;
        }
        const std::size_t c = h->sizeClass;
        auto* f = reinterpret_cast<FreeBlock*>(p);
        f->next = free[c];
        free[c] = f;
    }
};

Heap& heap() {
    static Heap* h = new Heap();  // never destroyed: Bullet objects of static lifetime may free late
    return *h;
}

void* allocate(std::size_t size) {
    return heap().allocate(size);
}
void release(void* p) {
    heap().release(p);
}

const bool g_installed = [] {
    btAlignedAllocSetCustom(&allocate, &release);
    return true;
}();

}  // namespace

void install() {
    (void)g_installed;
}

uint64_t mallocCalls() {
    Heap& h = heap();
    std::lock_guard<std::mutex> hold(h.lock);
    return h.mallocCalls;
}

}  // namespace engine::detail::bullet_heap
