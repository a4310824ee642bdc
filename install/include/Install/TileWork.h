#pragma once

// The drawing of aerial tiles and the checking of put ones, a few at a time. Each takes a core for tens
// of milliseconds and a map asks for many tiles at once: without a bound, the tiles many callers ask for
// would hold every worker and every core while the small calls behind them wait. A tile that finds all
// places taken waits for one while fewer than the waiting places wait; past them it is refused at once
// (the map asks for it again a moment later), so that tile work holds at most AtOnce + Waiting workers.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

namespace Vantrel::Install {

class TileWork {
public:
    struct Places {
        size_t AtOnce = 2;
        size_t Waiting = 4;
    };

    explicit TileWork(Places places) : m_places(places) {}
    TileWork(const TileWork&) = delete;
    TileWork& operator=(const TileWork&) = delete;

    // A quarter of the machine's cores, at least two and at most eight, with twice as many waiting.
    static std::shared_ptr<TileWork> ForThisMachine() {
        const size_t atOnce = std::clamp<size_t>(std::thread::hardware_concurrency() / 4, 2, 8);
        return std::make_shared<TileWork>(Places{.AtOnce = atOnce, .Waiting = 2 * atOnce});
    }

    // One place, held while it lives.
    class Place {
    public:
        explicit Place(TileWork& work) : m_work(work) {}
        ~Place() {
            {
                std::scoped_lock lock(m_work.m_gate);
                --m_work.m_working;
            }
            m_work.m_freed.notify_one();
        }
        Place(const Place&) = delete;
        Place& operator=(const Place&) = delete;

    private:
        TileWork& m_work;
    };

    // A place once one is free; none, at once, when as many wait as may.
    std::unique_ptr<Place> Enter() {
        std::unique_lock lock(m_gate);
        if (m_working >= m_places.AtOnce) {
            if (m_queued >= m_places.Waiting) return nullptr;
            ++m_queued;
            m_freed.wait(lock, [this] { return m_working < m_places.AtOnce; });
            --m_queued;
        }
        ++m_working;
        return std::make_unique<Place>(*this);
    }

private:
    Places m_places;
    std::mutex m_gate;
    std::condition_variable m_freed;
    size_t m_working = 0;
    size_t m_queued = 0;
};

} // namespace Vantrel::Install
