/*
 * Asks glibc to hand freed heap memory back to the system, on a pool thread and at most once per
 * spacing interval; with other C libraries it does nothing.
 */
#include "Toolkit/Core/FreedMemory.h"

#include "vt/thread_pool.h"

#include <atomic>
#include <chrono>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace Vantrel {

namespace {

constexpr int64_t SpacingMs = 250;

std::atomic<bool> pending{false};
// Starts one interval back, so the first call passes even if the clock reads zero.
std::atomic<int64_t> lastMs{-SpacingMs};
std::atomic<int64_t> trims{0};

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

int64_t FreedMemoryTrims() {
    return trims.load();
}

void GiveBackFreedMemory() {
#ifdef __GLIBC__
    const int64_t now = NowMs();
    if (now - lastMs.load() < SpacingMs) return;
    // Keeps a second trim from being queued while one is still waiting or running.
    if (pending.exchange(true)) return;
    lastMs.store(now);
    try {
        vt::ThreadPool::QueueUserWorkItem([] {
            ::malloc_trim(0);
            trims.fetch_add(1);
            pending.store(false);
        });
    } catch (...) {
        // No pool thread to trim on: the memory stays with the process, as it did before.
        pending.store(false);
    }
#endif
}

} // namespace Vantrel
