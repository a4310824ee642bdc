#include "vt/cancellation.h"
#include "vt/clock.h"

#include <algorithm>

namespace vt {

namespace detail {

uint64_t CancellationState::Add(std::function<void()>& callback) {
    std::scoped_lock lock(mutex);
    if (canceled.load()) return 0;
    auto id = nextId++;
    callbacks.emplace_back(id, std::move(callback));
    return id;
}

bool CancellationState::Remove(uint64_t id, bool wait) {
    std::unique_lock lock(mutex);
    auto it = std::find_if(callbacks.begin(), callbacks.end(),
                           [id](const auto& entry) { return entry.first == id; });
    if (it != callbacks.end()) {
        callbacks.erase(it);
        return true;
    }
    if (wait && runningId == id && cancelingThread != std::this_thread::get_id())
        callbackFinished.wait(lock, [this, id] { return runningId != id; });
    return false;
}

bool CancellationState::Cancel(std::vector<std::exception_ptr>& errors) {
    std::unique_lock lock(mutex);
    if (canceled.load()) return false;
    canceled.store(true);
    cancelingThread = std::this_thread::get_id();
    while (!callbacks.empty()) {
        auto entry = std::move(callbacks.back());
        callbacks.pop_back();
        runningId = entry.first;
        lock.unlock();
        try {
            entry.second();
        } catch (...) {
            errors.push_back(std::current_exception());
        }
        // The callback is destroyed before waiters are told it finished: it may hold what they free.
        entry.second = nullptr;
        lock.lock();
        runningId = 0;
        callbackFinished.notify_all();
    }
    cancelingThread = {};
    return true;
}

std::vector<std::pair<uint64_t, std::function<void()>>> CancellationState::Forget() {
    std::scoped_lock lock(mutex);
    // Once cancellation has begun the callbacks left are still to run: a callback may be what ends the
    // source, and those after it must run all the same.
    if (canceled.load()) return {};
    return std::exchange(callbacks, {});
}

} // namespace detail

namespace {

// Cancels a state and throws the callbacks' exceptions as one aggregate.
void CancelState(detail::CancellationState& state) {
    std::vector<std::exception_ptr> errors;
    state.Cancel(errors);
    if (!errors.empty()) throw AggregateException(std::move(errors));
}

} // namespace

// --- OperationCanceledException's token-carrying constructors live here, beside the token. ---

OperationCanceledException::OperationCanceledException(std::string message,
                                                       const vt::CancellationToken& token)
    : SystemException(std::move(message)), m_tokenState(token.State()) {}

OperationCanceledException::OperationCanceledException(const vt::CancellationToken& token)
    : SystemException(std::string(DefaultMessage)), m_tokenState(token.State()) {}

OperationCanceledException::OperationCanceledException(std::string message, std::exception_ptr inner,
                                                       const vt::CancellationToken& token)
    : SystemException(std::move(message), inner), m_tokenState(token.State()) {}

vt::CancellationToken OperationCanceledException::CancellationToken() const {
    return vt::CancellationToken(m_tokenState);
}

// --- CancellationToken ---

CancellationToken::CancellationToken(bool canceled) {
    if (canceled) {
        m_state = std::make_shared<detail::CancellationState>();
        m_state->canceled.store(true);
    }
}

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw OperationCanceledException(*this);
}

CancellationTokenRegistration CancellationToken::Register(std::function<void()> callback) const {
    ArgumentException::ThrowIfNull(callback, "callback");
    if (!m_state) return {};
    auto id = m_state->Add(callback);
    if (id == 0) {
        callback();
        return {};
    }
    return CancellationTokenRegistration(m_state, id);
}

// --- CancellationTokenRegistration ---

CancellationTokenRegistration&
CancellationTokenRegistration::operator=(CancellationTokenRegistration&& other) noexcept {
    if (this != &other) {
        Dispose();
        m_state = std::move(other.m_state);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

void CancellationTokenRegistration::Dispose() noexcept {
    if (m_state && m_id != 0) m_state->Remove(m_id, true);
    m_state.reset();
    m_id = 0;
}

bool CancellationTokenRegistration::Unregister() noexcept {
    bool removed = m_state && m_id != 0 && m_state->Remove(m_id, false);
    m_state.reset();
    m_id = 0;
    return removed;
}

// --- CancellationTokenSource ---

struct CancellationTokenSource::Impl {
    std::shared_ptr<detail::CancellationState> state = std::make_shared<detail::CancellationState>();
    const TimeProvider* provider;
    std::mutex mutex;
    std::unique_ptr<ITimer> timer;
    std::vector<CancellationTokenRegistration> links;
    std::atomic<bool> disposed{false};

    explicit Impl(const TimeProvider* timeProvider) : provider(timeProvider) {}
};

CancellationTokenSource::CancellationTokenSource() : CancellationTokenSource(&TimeProvider::System()) {}

CancellationTokenSource::CancellationTokenSource(const TimeProvider* provider)
    : m_impl(std::make_shared<Impl>(provider)) {}

CancellationTokenSource::CancellationTokenSource(TimeSpan delay)
    : CancellationTokenSource(delay, TimeProvider::System()) {}

CancellationTokenSource::CancellationTokenSource(TimeSpan delay, const TimeProvider& provider)
    : CancellationTokenSource(&provider) {
    CancelAfter(delay);
}

CancellationTokenSource::CancellationTokenSource(CancellationTokenSource&&) noexcept = default;

CancellationTokenSource& CancellationTokenSource::operator=(CancellationTokenSource&& other) noexcept {
    if (this != &other) {
        Dispose();
        m_impl = std::move(other.m_impl);
    }
    return *this;
}

CancellationTokenSource::~CancellationTokenSource() {
    Dispose();
}

CancellationTokenSource
CancellationTokenSource::CreateLinkedTokenSource(std::initializer_list<CancellationToken> tokens) {
    return CreateLinkedTokenSource(std::vector<CancellationToken>(tokens));
}

CancellationTokenSource
CancellationTokenSource::CreateLinkedTokenSource(const std::vector<CancellationToken>& tokens) {
    CancellationTokenSource linked;
    std::weak_ptr<detail::CancellationState> target = linked.m_impl->state;
    for (const auto& token : tokens) {
        auto registration = token.Register([target] {
            if (auto state = target.lock()) CancelState(*state);
        });
        std::scoped_lock lock(linked.m_impl->mutex);
        linked.m_impl->links.push_back(std::move(registration));
    }
    return linked;
}

void CancellationTokenSource::ThrowIfDisposed() const {
    if (!m_impl || m_impl->disposed.load())
        throw ObjectDisposedException(std::string(), "The CancellationTokenSource has been disposed.");
}

CancellationToken CancellationTokenSource::Token() const {
    ThrowIfDisposed();
    return CancellationToken(m_impl->state);
}

bool CancellationTokenSource::IsCancellationRequested() const noexcept {
    return m_impl && m_impl->state->canceled.load();
}

void CancellationTokenSource::Cancel() {
    ThrowIfDisposed();
    // A callback may end the work that owns this source, and the source with it: the state is held
    // here until its callbacks have run.
    const auto state = m_impl->state;
    CancelState(*state);
}

void CancellationTokenSource::CancelAfter(TimeSpan delay) {
    ThrowIfDisposed();
    if (delay < TimeSpan::Zero() && delay != TimeSpan::InfiniteTimeSpan())
        throw ArgumentOutOfRangeException("delay", "The delay must be non-negative or infinite (-1 ms).");
    if (m_impl->state->canceled.load()) return;
    std::scoped_lock lock(m_impl->mutex);
    if (m_impl->timer) {
        m_impl->timer->Change(delay, TimeSpan::InfiniteTimeSpan());
        return;
    }
    if (delay == TimeSpan::InfiniteTimeSpan()) return;
    std::weak_ptr<detail::CancellationState> target = m_impl->state;
    m_impl->timer = m_impl->provider->CreateTimer(
        [target] {
            if (auto state = target.lock()) CancelState(*state);
        },
        delay, TimeSpan::InfiniteTimeSpan());
}

void CancellationTokenSource::Dispose() noexcept {
    if (!m_impl || m_impl->disposed.exchange(true)) return;
    std::unique_ptr<ITimer> timer;
    std::vector<CancellationTokenRegistration> links;
    {
        std::scoped_lock lock(m_impl->mutex);
        timer = std::move(m_impl->timer);
        links = std::move(m_impl->links);
    }
    // Outside the lock: both may wait for a callback that is running on another thread.
    if (timer) timer->Dispose();
    links.clear();
    // Nothing can cancel this source any more, so its callbacks can never run; dropping them breaks the
    // cycles of callbacks that hold their own token (a pending delay, a waiting approval).
    auto callbacks = m_impl->state->Forget();
    callbacks.clear();
}

} // namespace vt
