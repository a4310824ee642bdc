#pragma once

// Threads of other work running beside a benchmark, as a dispatcher's busy machine has them (a
// browser, a mail client, a video call): each computes without pause, touching a little memory of its
// own, until the object goes. The round-trip benchmarks take their number as an argument, so a figure
// on a busy machine stands beside the quiet one and beside its anchor's, measured the same way.

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace bench {

class BusyThreads {
public:
    explicit BusyThreads(int64_t count) {
        for (int64_t i = 0; i < count; ++i)
            m_threads.emplace_back([this, i] { Work(static_cast<uint64_t>(i)); });
    }
    ~BusyThreads() {
        m_stop = true;
        for (auto& thread : m_threads)
            thread.join();
    }
    BusyThreads(const BusyThreads&) = delete;
    BusyThreads& operator=(const BusyThreads&) = delete;

private:
    void Work(uint64_t seed) {
        std::vector<uint64_t> memory(32 * 1024);
        uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
        while (!m_stop.load(std::memory_order_relaxed)) {
            for (int i = 0; i < 4096; ++i) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                memory[state % memory.size()] += state;
            }
        }
        m_sink += memory[seed % memory.size()];
    }

    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_sink{0};
    std::vector<std::thread> m_threads;
};

} // namespace bench
