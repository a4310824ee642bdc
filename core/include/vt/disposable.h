#pragma once

// Disposal. Objects that release something the program can observe (subscriptions, files, child
// processes, timers) implement IDisposable; owners call Dispose() where it matters. Dispose is
// idempotent, and members used after it throw ObjectDisposedException.

#include <exception>
#include <memory>

namespace vt {

template <class T> class Task;

class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

// Asynchronous disposal, awaited explicitly on every path (there are no asynchronous destructors).
// Callers include vt/task.h to await it.
class IAsyncDisposable {
public:
    virtual ~IAsyncDisposable() = default;
    virtual Task<void> DisposeAsync() = 0;
};

// The `using` statement: disposes its target when the scope ends.
//   vt::Using guard(watcher);          // a reference
//   vt::Using guard(sharedPointer);    // keeps the object alive too; a null pointer is skipped
// A Dispose() that throws while the scope ends normally propagates. While another exception is
// already unwinding the scope, that exception is the one the caller sees and the disposal failure
// is dropped (C++ cannot carry two exceptions at once).
template <class T> class Using {
public:
    explicit Using(T& target) : m_target(&target) {}
    explicit Using(std::shared_ptr<T> target) : m_keepAlive(std::move(target)), m_target(m_keepAlive.get()) {}
    Using(const Using&) = delete;
    Using& operator=(const Using&) = delete;

    ~Using() noexcept(false) {
        if (!m_target) return;
        if (std::uncaught_exceptions() > m_uncaughtAtStart) {
            try {
                m_target->Dispose();
            } catch (...) {
            }
            return;
        }
        m_target->Dispose();
    }

private:
    std::shared_ptr<T> m_keepAlive;
    T* m_target = nullptr;
    int m_uncaughtAtStart = std::uncaught_exceptions();
};

template <class T> Using(std::shared_ptr<T>) -> Using<T>;

} // namespace vt
