// Replaces the global operator new and delete of the program with ones that
// count their calls and the bytes they hold (as the allocator reports a
// block's size), and the most they held. They allocate with malloc, as the
// library's own do; the aligned forms are left to the library, which frees
// them itself.
#include "heap_count.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> calls{0};
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> most{0};

void* counted(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    calls.fetch_add(1, std::memory_order_relaxed);
    const std::size_t n = malloc_usable_size(p);
    const std::size_t now = held.fetch_add(n, std::memory_order_relaxed) + n;
    std::size_t was = most.load(std::memory_order_relaxed);
    while (now > was && !most.compare_exchange_weak(was, now, std::memory_order_relaxed)) {
    }
    return p;
}

void uncounted(void* p) noexcept {
    if (!p) return;
    held.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace kwilt_heap {

std::size_t allocations() { return calls.load(std::memory_order_relaxed); }
std::size_t in_use() { return held.load(std::memory_order_relaxed); }
std::size_t peak() { return most.load(std::memory_order_relaxed); }
void reset_peak() { most.store(held.load(std::memory_order_relaxed), std::memory_order_relaxed); }

}  // namespace kwilt_heap
