#pragma once

// How many workers the process's thread pool (vt/thread_pool.h) starts: one per hardware thread, at
// least four. A program that needs fewer says so before the pool's first use.

#include <cstdint>

namespace vt {

// The pool starts at most `most` workers (never fewer than four, so work that waits on other work
// still finds a worker). False, and nothing changes, once the pool has started.
bool LimitThreadPoolWorkers(int32_t most);

} // namespace vt
