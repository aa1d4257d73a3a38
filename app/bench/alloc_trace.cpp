/*
 * Collects the call stacks of heap allocations between two reads of the allocation count and
 * prints them by frequency. countRead switches the recording on and off, record captures a stack
 * for each allocation in between, and insert counts it in a fixed hash table that print later
 * sorts. Recording threads share the table under a spin lock, and a per-thread flag keeps the
 * tracer from recording itself. In the browser build the same functions do nothing.
 */
#include "app/bench/alloc_trace.h"

#ifdef __EMSCRIPTEN__
// The browser build has no call stacks to record.
namespace app::alloc_trace {
bool wanted() {
    return false;
}
void record() {}
void countRead() {}
}  // namespace app::alloc_trace
#else
#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app::alloc_trace {
namespace {

constexpr int kDepth = 24;            /// frames kept of each stack
constexpr int kSkip = 3;              /// frames of the tracer, the counter and operator new
constexpr std::size_t kSlots = 4096;  /// distinct stacks kept; later new ones are counted as lost

// A count of 0 marks a free slot; only the first depth entries of frames are meaningful.
struct Stack {
    uint64_t hash = 0;
    uint64_t count = 0;
    int depth = 0;
    void* frames[kDepth];
};

// Fixed storage: the tracer runs inside operator new and must not allocate itself.
std::array<Stack, kSlots> g_stacks;
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
std::atomic<bool> g_running{false};
// Changed only while g_lock is held, like the table.
uint64_t g_lost = 0;
int g_reads = 0;
thread_local bool t_inside = false;

uint64_t hashOf(void* const* frames, int depth) {
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i) h = (h ^ reinterpret_cast<uintptr_t>(frames[i])) * 1099511628211ull;
    return h;
}

// Open addressing: the search starts at the hash modulo 4096 and moves on one slot at a time, so
// hash 4100 tries slot 4, then 5. Slots are never emptied, so meeting a free one proves the stack
// is new. If h + i overflows, the walk still goes on correctly, because 4096 divides 2 to the
// 64th.
void insert(void* const* frames, int depth) {
    const uint64_t h = hashOf(frames, depth);
    while (g_lock.test_and_set(std::memory_order_acquire)) {
    }
    for (std::size_t i = 0; i < kSlots; ++i) {
        Stack& s = g_stacks[(h + i) % kSlots];
        if (s.count == 0) {
            s = Stack{h, 1, depth, {}};
            std::copy(frames, frames + depth, s.frames);
            g_lock.clear(std::memory_order_release);
            return;
        }
        // Different stacks can share a hash, so the frames themselves decide.
        if (s.hash == h && s.depth == depth && std::equal(frames, frames + depth, s.frames)) {
            ++s.count;
            g_lock.clear(std::memory_order_release);
            return;
        }
    }
    ++g_lost;
    g_lock.clear(std::memory_order_release);
}

void print() {
    std::array<Stack*, kSlots> order;
    std::size_t used = 0;
    // Starts from the lost ones, so the total covers allocations whose stack found no slot.
    uint64_t total = g_lost;
    for (Stack& s : g_stacks)
        if (s.count) {
            order[used++] = &s;
            total += s.count;
        }
    // Sorts pointers, which leaves the large table entries in place.
    std::sort(order.begin(), order.begin() + used, [](Stack* a, Stack* b) { return a->count > b->count; });
    std::fprintf(stderr, "alloc trace: %llu allocations, %zu distinct stacks, %llu not recorded\n",
                 static_cast<unsigned long long>(total), used, static_cast<unsigned long long>(g_lost));
    for (std::size_t i = 0; i < used; ++i) {
        const Stack& s = *order[i];
        std::fprintf(stderr, "alloc trace: %llu x", static_cast<unsigned long long>(s.count));
        for (int f = 0; f < s.depth; ++f) {
            Dl_info info{};
            const auto at = reinterpret_cast<uintptr_t>(s.frames[f]);
            if (dladdr(s.frames[f], &info) && info.dli_fname) {
                const char* slash = std::strrchr(info.dli_fname, '/');
                // A return address points after its call: one byte back lands on the calling line.
                std::fprintf(
                    stderr, " %s:0x%lx", slash ? slash + 1 : info.dli_fname,
                    static_cast<unsigned long>(at - reinterpret_cast<uintptr_t>(info.dli_fbase) - 1));
            } else {
                // With no module known for the address, it is printed absolute and unshifted.
                std::fprintf(stderr, " 0x%lx", static_cast<unsigned long>(at));
            }
        }
        std::fputc('\n', stderr);
    }
}

}  // namespace

// Unset, empty or exactly "0" means off; any other value turns the trace on.
bool wanted() {
    static const bool on = [] {
        const char* v = std::getenv("DEADLANE_ALLOC_TRACE");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return on;
}

[[gnu::noinline]] void record() {
    // Without the t_inside test, an allocation made by backtrace would come back here and recurse.
    if (!g_running.load(std::memory_order_relaxed) || t_inside) return;
    t_inside = true;
    void* frames[kDepth + kSkip];
    const int n = backtrace(frames, kDepth + kSkip);
    // Drops the innermost kSkip frames: 10 captured leave 7, and a full buffer of 27 leaves
    // kDepth, 24.
    if (n > kSkip) insert(frames + kSkip, n - kSkip);
    t_inside = false;
}

void countRead() {
    if (!wanted()) return;
    // Reads after the second change nothing, so a process gets one trace.
    if (++g_reads == 1) {
        void* warm[1];
        backtrace(warm, 1);  // the first call loads the unwinder, which must not happen mid-trace
        g_running.store(true);
    } else if (g_reads == 2) {
        g_running.store(false);
        t_inside = true;
        print();
        t_inside = false;
    }
}

}  // namespace app::alloc_trace
#endif
