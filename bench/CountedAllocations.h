#pragma once

// Every allocation of the program is counted, so that a benchmark can report how many its work makes.
// Include in exactly one file of a benchmark program: it replaces the program's operator new. A thread
// that should not be counted (a loopback server's, say) sets `Uncounted` while it works.

#include <atomic>
#include <cstdlib>
#include <new>

namespace CountedAllocations {
inline std::atomic<long long> Count{0};
inline thread_local bool Uncounted = false;
} // namespace CountedAllocations

[[gnu::noinline]] void* operator new(std::size_t size) {
    if (!CountedAllocations::Uncounted) CountedAllocations::Count.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
