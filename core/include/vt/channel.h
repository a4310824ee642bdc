#pragma once

// An unbounded channel: writers never wait; readers await items. Reader continuations never run on
// the writer's thread (they go to the reader's captured context, else to the pool), so a writer can
// write while holding its own state without running reader code.

#include "vt/async_generator.h"
#include "vt/task.h"

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace vt {

class ChannelClosedException : public InvalidOperationException {
public:
    static constexpr std::string_view FullName = "System.Threading.Channels.ChannelClosedException";
    static constexpr std::string_view DefaultMessage = "The channel has been closed.";
    ChannelClosedException() : InvalidOperationException(std::string(DefaultMessage)) {}
    explicit ChannelClosedException(std::exception_ptr inner)
        : InvalidOperationException(std::string(DefaultMessage), std::move(inner)) {}
    explicit ChannelClosedException(std::string message, std::exception_ptr inner = {})
        : InvalidOperationException(std::move(message), std::move(inner)) {}
    std::string_view TypeFullName() const override { return FullName; }
};

template <class T> class Channel {
    struct State {
        std::mutex mutex;
        std::deque<T> items;
        bool completed = false;
        std::exception_ptr error;
        std::vector<TaskCompletionSource<bool>> waiters;
        TaskCompletionSource<> completion{TaskCreationOptions::RunContinuationsAsynchronously};

        // Called with the lock held once completed; the reader side is done when nothing is left.
        bool Drained() const { return completed && items.empty(); }
        void FinishCompletion() {
            if (error)
                completion.TrySetException(error);
            else
                completion.TrySetResult();
        }
    };
    using StatePtr = std::shared_ptr<State>;

public:
    class ChannelWriter {
    public:
        explicit ChannelWriter(StatePtr state) : m_state(std::move(state)) {}

        // False once the channel is completed.
        bool TryWrite(T item) {
            std::vector<TaskCompletionSource<bool>> waiters;
            {
                std::scoped_lock lock(m_state->mutex);
                if (m_state->completed) return false;
                m_state->items.push_back(std::move(item));
                waiters.swap(m_state->waiters);
            }
            for (auto& waiter : waiters)
                waiter.TrySetResult(true);
            return true;
        }
        // Completion of an unbounded channel is immediate: a closed channel throws ChannelClosedException.
        Task<> WriteAsync(T item) {
            if (!TryWrite(std::move(item))) throw ChannelClosedException();
            return CompletedTask();
        }
        // No more items; readers read what is left, then see the end (or the error, rethrown). False when
        // already completed.
        bool TryComplete(std::exception_ptr error = {}) {
            std::vector<TaskCompletionSource<bool>> waiters;
            bool drained;
            {
                std::scoped_lock lock(m_state->mutex);
                if (m_state->completed) return false;
                m_state->completed = true;
                m_state->error = error;
                waiters.swap(m_state->waiters);
                drained = m_state->Drained();
            }
            for (auto& waiter : waiters) {
                if (error)
                    waiter.TrySetException(error);
                else
                    waiter.TrySetResult(false);
            }
            if (drained) m_state->FinishCompletion();
            return true;
        }
        void Complete(std::exception_ptr error = {}) {
            if (!TryComplete(std::move(error))) throw ChannelClosedException();
        }

    private:
        StatePtr m_state;
    };

    class ChannelReader {
    public:
        explicit ChannelReader(StatePtr state) : m_state(std::move(state)) {}

        std::optional<T> TryRead() { return TryReadFrom(m_state); }
        size_t Count() const {
            std::scoped_lock lock(m_state->mutex);
            return m_state->items.size();
        }
        // Completes when the channel is completed and every item was read; faults with the writer's error.
        Task<> Completion() const { return m_state->completion.Task(); }

        // True when an item is waiting, false once completed and drained; after a failing completion
        // and the last item, throws the writer's exception.
        Task<bool> WaitToReadAsync(CancellationToken token = {}) { return WaitFrom(m_state, token); }
        // The next item; a completed, drained channel throws ChannelClosedException (with the writer's
        // exception inside when it failed).
        Task<T> ReadAsync(CancellationToken token = {}) { return ReadFrom(m_state, token); }
        // Every item until the channel completes; rethrows the writer's exception at the end.
        AsyncGenerator<T> ReadAllAsync(CancellationToken token = {}) { return ReadAllFrom(m_state, token); }

    private:
        static std::optional<T> TryReadFrom(const StatePtr& state) {
            bool drained;
            std::optional<T> item;
            {
                std::scoped_lock lock(state->mutex);
                if (state->items.empty()) return std::nullopt;
                item.emplace(std::move(state->items.front()));
                state->items.pop_front();
                drained = state->Drained();
            }
            if (drained) state->FinishCompletion();
            return item;
        }

        static Task<bool> WaitFrom(const StatePtr& state, const CancellationToken& token) {
            TaskCompletionSource<bool> waiter(TaskCreationOptions::RunContinuationsAsynchronously);
            {
                std::scoped_lock lock(state->mutex);
                if (!state->items.empty()) return Task<bool>::FromResult(true);
                if (state->completed)
                    return state->error ? Task<bool>::FromException(state->error)
                                        : Task<bool>::FromResult(false);
                if (token.IsCancellationRequested()) return Task<bool>::FromCanceled(token);
                std::erase_if(state->waiters, [](const auto& old) { return old.Task().IsCompleted(); });
                state->waiters.push_back(waiter);
            }
            if (!token.CanBeCanceled()) return waiter.Task();
            return WaitCancelable(waiter, token);
        }

        static Task<bool> WaitCancelable(TaskCompletionSource<bool> waiter, CancellationToken token) {
            auto registration = token.Register([waiter, token]() mutable { waiter.TrySetCanceled(token); });
            co_return co_await waiter.Task().ConfigureAwait(false);
        }

        static Task<T> ReadFrom(StatePtr state, CancellationToken token) {
            for (;;) {
                if (auto item = TryReadFrom(state)) co_return std::move(*item);
                bool more;
                try {
                    more = co_await WaitFrom(state, token);
                } catch (const OperationCanceledException&) {
                    throw;
                } catch (...) {
                    throw ChannelClosedException(std::current_exception());
                }
                if (!more) throw ChannelClosedException();
            }
        }

        static AsyncGenerator<T> ReadAllFrom(StatePtr state, CancellationToken token) {
            while (co_await WaitFrom(state, token)) {
                while (auto item = TryReadFrom(state))
                    co_yield std::move(*item);
            }
        }

        StatePtr m_state;
    };

    static Channel CreateUnbounded() { return Channel(std::make_shared<State>()); }

    ChannelWriter Writer() const { return ChannelWriter(m_state); }
    ChannelReader Reader() const { return ChannelReader(m_state); }

private:
    explicit Channel(StatePtr state) : m_state(std::move(state)) {}
    StatePtr m_state;
};

} // namespace vt
