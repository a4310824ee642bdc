#pragma once

// Events: a public `vt::Event<Args...> Clicked;` member that subscribers Add to and the owning class
// Raises. Handlers run synchronously on the raising thread, in subscription order, over a snapshot
// taken when the raise starts; a handler's exception propagates out of Raise and skips the rest, as
// a .NET multicast delegate does. Add and Remove are safe from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace vt {

// Identifies one Add, for the matching Remove.
class EventToken {
public:
    EventToken() = default;
    bool IsValid() const { return m_id != 0; }
    friend bool operator==(EventToken a, EventToken b) { return a.m_id == b.m_id; }

private:
    template <class... Args> friend class Event;
    explicit EventToken(uint64_t id) : m_id(id) {}
    uint64_t m_id = 0;
};

// Removes its handler when destroyed, for subscribers that die before the event's owner. Outliving
// the event is harmless.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> remove) : m_remove(std::move(remove)) {}
    Subscription(Subscription&& other) noexcept : m_remove(std::exchange(other.m_remove, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Unsubscribe();
            m_remove = std::exchange(other.m_remove, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Unsubscribe(); }

    void Unsubscribe() noexcept {
        if (auto remove = std::exchange(m_remove, nullptr)) remove();
    }

private:
    std::function<void()> m_remove;
};

template <class... Args> class Event {
public:
    using Handler = std::function<void(const Args&...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // The `+=`. An empty handler is ignored and gets an invalid token.
    EventToken Add(Handler handler) {
        if (!handler) return {};
        std::scoped_lock lock(m_state->Mutex);
        uint64_t id = ++m_state->NextId;
        auto next = std::make_shared<HandlerList>(*m_state->Handlers);
        next->push_back({id, std::move(handler)});
        m_state->Handlers = std::move(next);
        return EventToken(id);
    }

    // The `-=`; removing an unknown or already removed token does nothing.
    void Remove(EventToken token) { RemoveId(*m_state, token.m_id); }

    // Adds a handler that is removed when the returned Subscription is destroyed.
    Subscription Subscribe(Handler handler) {
        auto token = Add(std::move(handler));
        if (!token.IsValid()) return {};
        return Subscription([weak = std::weak_ptr<State>(m_state), id = token.m_id] {
            if (auto state = weak.lock()) RemoveId(*state, id);
        });
    }

    // Calls the handlers subscribed when the raise starts; adding or removing during the raise
    // affects the next raise only.
    void Raise(const Args&... args) const {
        std::shared_ptr<const HandlerList> snapshot;
        {
            std::scoped_lock lock(m_state->Mutex);
            snapshot = m_state->Handlers;
        }
        for (const auto& entry : *snapshot)
            entry.Callback(args...);
    }

    size_t HandlerCount() const {
        std::scoped_lock lock(m_state->Mutex);
        return m_state->Handlers->size();
    }
    bool HasHandlers() const { return HandlerCount() != 0; }

private:
    struct Entry {
        uint64_t Id;
        Handler Callback;
    };
    using HandlerList = std::vector<Entry>;
    // Shared so that a Subscription can tell whether the event still exists.
    struct State {
        std::mutex Mutex;
        uint64_t NextId = 0;
        std::shared_ptr<const HandlerList> Handlers = std::make_shared<const HandlerList>();
    };

    static void RemoveId(State& state, uint64_t id) {
        if (id == 0) return;
        std::scoped_lock lock(state.Mutex);
        const auto& current = *state.Handlers;
        for (size_t i = 0; i < current.size(); ++i) {
            if (current[i].Id == id) {
                auto next = std::make_shared<HandlerList>(current);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                state.Handlers = std::move(next);
                return;
            }
        }
    }

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace vt
