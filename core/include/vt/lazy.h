#pragma once

// A value made on first use. One thread runs the factory while others wait for it. A factory that
// throws leaves the value uncreated, so the next Value() tries again rather than rethrowing the old
// failure forever.

#include "vt/exception.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace vt {

template <class T> class Lazy {
public:
    explicit Lazy(std::function<T()> factory) : m_factory(std::move(factory)) {
        ArgumentException::ThrowIfNull(m_factory, "valueFactory");
    }
    Lazy(const Lazy&) = delete;
    Lazy& operator=(const Lazy&) = delete;

    // A factory that reads its own Lazy's Value() gets InvalidOperationException instead of a deadlock.
    T& Value() {
        if (m_created.load(std::memory_order_acquire)) return *m_value;
        if (m_creatingThread.load() == std::this_thread::get_id())
            throw InvalidOperationException(
                "ValueFactory attempted to access the Value property of this instance.");
        std::scoped_lock lock(m_mutex);
        if (m_created.load(std::memory_order_relaxed)) return *m_value;
        m_creatingThread.store(std::this_thread::get_id());
        struct Clear {
            std::atomic<std::thread::id>& id;
            ~Clear() { id.store(std::thread::id()); }
        } clear{m_creatingThread};
        m_value.emplace(m_factory());
        // The factory's captures are not needed any more.
        m_factory = nullptr;
        m_created.store(true, std::memory_order_release);
        return *m_value;
    }
    bool IsValueCreated() const noexcept { return m_created.load(std::memory_order_acquire); }

private:
    std::mutex m_mutex;
    std::function<T()> m_factory;
    std::optional<T> m_value;
    std::atomic<bool> m_created{false};
    std::atomic<std::thread::id> m_creatingThread{};
};

} // namespace vt
