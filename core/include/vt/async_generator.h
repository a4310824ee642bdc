#pragma once

// An asynchronous sequence: a cold coroutine that co_yields items and may co_await in between.
//
//     auto it = gen.GetAsyncEnumerator();
//     while (co_await it.MoveNextAsync()) use(it.Current());
//
// Stopping early destroys the enumerator (or awaits DisposeAsync): the producer ends at the co_yield
// where it waits, and its destructors run.

#include "vt/task.h"

#include <atomic>
#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace vt {

template <class T> class AsyncGenerator {
public:
    class promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // Who resumes the consumer when the producer reaches a co_yield or its end: the consumer itself when
    // it is still inside MoveNextAsync's suspension, else the producer.
    enum Handshake : int { ConsumerResuming, ConsumerSuspended, ProducerSignaled };

    class promise_type {
    public:
        AsyncGenerator get_return_object() { return AsyncGenerator(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }

        struct Signal {
            bool await_ready() noexcept { return false; }
            void await_suspend(Handle producer) noexcept {
                auto& promise = producer.promise();
                int expected = ConsumerResuming;
                if (promise.m_handshake.compare_exchange_strong(expected, ProducerSignaled,
                                                                std::memory_order_acq_rel))
                    return;
                auto consumer = promise.m_consumer;
                if (auto* context = promise.m_consumerContext)
                    detail::PostResume(context, consumer);
                else
                    detail::ResumeFromFinal(consumer);
            }
            void await_resume() noexcept {}
        };

        template <class U>
        requires std::is_constructible_v<T, U&&> Signal yield_value(U&& value) {
            m_current.emplace(std::forward<U>(value));
            return {};
        }
        Signal final_suspend() noexcept {
            m_finished = true;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { m_error = std::current_exception(); }

    private:
        friend class AsyncGenerator;
        std::optional<T> m_current;
        std::exception_ptr m_error;
        bool m_finished = false;
        std::coroutine_handle<> m_consumer;
        SynchronizationContext* m_consumerContext = nullptr;
        std::atomic<int> m_handshake{ConsumerResuming};
    };

    class MoveNextAwaiter {
    public:
        explicit MoveNextAwaiter(Handle producer) noexcept : m_producer(producer) {}
        bool await_ready() const noexcept { return m_producer.promise().m_finished; }
        bool await_suspend(std::coroutine_handle<> consumer) noexcept {
            auto& promise = m_producer.promise();
            promise.m_consumer = consumer;
            promise.m_consumerContext = SynchronizationContext::Current();
            promise.m_current.reset();
            promise.m_handshake.store(ConsumerResuming, std::memory_order_release);
            m_producer.resume();
            int expected = ConsumerResuming;
            // Lost the race: the producer already yielded (here or on another thread), so go on at once.
            return promise.m_handshake.compare_exchange_strong(expected, ConsumerSuspended,
                                                               std::memory_order_acq_rel);
        }
        bool await_resume() {
            auto& promise = m_producer.promise();
            if (promise.m_error) std::rethrow_exception(std::exchange(promise.m_error, nullptr));
            return !promise.m_finished;
        }

    private:
        Handle m_producer;
    };

    class Enumerator {
    public:
        explicit Enumerator(Handle producer) noexcept : m_producer(producer) {}
        Enumerator(Enumerator&& other) noexcept : m_producer(std::exchange(other.m_producer, {})) {}
        Enumerator& operator=(Enumerator&& other) noexcept {
            if (this != &other) {
                Destroy();
                m_producer = std::exchange(other.m_producer, {});
            }
            return *this;
        }
        ~Enumerator() { Destroy(); }

        // True with a new Current(), false at the end; rethrows what the producer threw.
        [[nodiscard]] MoveNextAwaiter MoveNextAsync() {
            if (!m_producer) throw ObjectDisposedException("AsyncGenerator");
            return MoveNextAwaiter(m_producer);
        }
        T& Current() {
            if (!m_producer || !m_producer.promise().m_current)
                throw InvalidOperationException("There is no current item: call MoveNextAsync first.");
            return *m_producer.promise().m_current;
        }
        Task<> DisposeAsync() {
            Destroy();
            return CompletedTask();
        }

    private:
        void Destroy() noexcept {
            if (m_producer) std::exchange(m_producer, {}).destroy();
        }
        Handle m_producer;
    };

    AsyncGenerator(AsyncGenerator&& other) noexcept : m_producer(std::exchange(other.m_producer, {})) {}
    AsyncGenerator& operator=(AsyncGenerator&& other) noexcept {
        if (this != &other) {
            if (m_producer) m_producer.destroy();
            m_producer = std::exchange(other.m_producer, {});
        }
        return *this;
    }
    AsyncGenerator(const AsyncGenerator&) = delete;
    AsyncGenerator& operator=(const AsyncGenerator&) = delete;
    ~AsyncGenerator() {
        if (m_producer) m_producer.destroy();
    }

    // The enumerator takes the coroutine over; a second call throws InvalidOperationException.
    Enumerator GetAsyncEnumerator() {
        if (!m_producer) throw InvalidOperationException("The sequence can be enumerated only once.");
        return Enumerator(std::exchange(m_producer, {}));
    }

private:
    explicit AsyncGenerator(Handle producer) noexcept : m_producer(producer) {}
    Handle m_producer;
};

} // namespace vt
