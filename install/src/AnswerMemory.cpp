#include "Install/AnswerMemory.h"

#include <algorithm>
#include <cstdint>
#include <thread>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Vantrel::Install {

namespace {

// Gives the allocator's free memory back on a thread of its own, one round after each ask that came
// while it was not working.
class Trimmer {
public:
    static void Ask() {
#if defined(__GLIBC__)
        static Trimmer* trimmer = new Trimmer();
        {
            std::scoped_lock lock(trimmer->m_gate);
            trimmer->m_asked = true;
        }
        trimmer->m_wake.notify_one();
#endif
    }

private:
    Trimmer() {
        std::thread([this] {
            std::unique_lock lock(m_gate);
            for (;;) {
                m_wake.wait(lock, [this] { return m_asked; });
                m_asked = false;
                lock.unlock();
#if defined(__GLIBC__)
                ::malloc_trim(0);
#endif
                lock.lock();
            }
        }).detach();
    }

    std::mutex m_gate;
    std::condition_variable m_wake;
    bool m_asked = false;
};

} // namespace

void GiveBackFreedMemory() {
    Trimmer::Ask();
}

void GiveBackFreedMemoryNow() {
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

std::shared_ptr<const std::string> Answered(std::string text) {
    if (text.size() < LargeAnswerBytes) return std::make_shared<const std::string>(std::move(text));
    return std::shared_ptr<const std::string>(new const std::string(std::move(text)), [](const std::string* answer) {
        delete answer;
        Trimmer::Ask();
    });
}

std::string Mebibytes(int64_t bytes) {
    const auto tenths = (std::max<int64_t>(bytes, 0) * 10 + (int64_t{1} << 19)) >> 20;
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "") + " MiB";
}

AnswerBudget::AnswerBudget(size_t bytes, size_t largest, std::chrono::milliseconds wait, Measures measures)
    : m_bytes(bytes), m_largest(largest), m_wait(wait), m_measures(std::move(measures)) {}

size_t AnswerBudget::WeightOf(std::string_view operation, uint64_t written, uint64_t held) const {
    const auto found = m_weights.find(operation);
    if (found == m_weights.end() || !found->second.Measured) return static_cast<size_t>(held);
    const auto& weight = found->second;
    return weight.Last + static_cast<size_t>(written > weight.WrittenAt ? written - weight.WrittenAt : 0);
}

size_t AnswerBudget::HeldBy(std::string_view caller) const {
    const auto found = m_heldBy.find(caller);
    return found == m_heldBy.end() ? 0 : found->second;
}

bool AnswerBudget::AnotherWaits(std::string_view caller) const {
    return std::ranges::any_of(m_waiting, [caller](const Waiter& waiter) { return waiter.Caller != caller; });
}

// A caller who holds nothing may always take a turn; one who holds a share already, only within half
// the budget while somebody else waits.
bool AnswerBudget::MayTakeMore(const Waiter& waiter) const {
    const auto held = HeldBy(waiter.Caller);
    return held == 0 || held + waiter.Making <= m_bytes / 2 || !AnotherWaits(waiter.Caller);
}

uint64_t AnswerBudget::LastGivenTo(std::string_view caller) const {
    const auto found = m_lastGiven.find(caller);
    return found == m_lastGiven.end() ? 0 : found->second;
}

bool AnswerBudget::MayGo(const Waiter& waiter) const {
    if (m_used != 0 && (waiter.Making > m_bytes || m_used + waiter.Making > m_bytes)) return false;
    if (!MayTakeMore(waiter)) return false;
    // Callers take turns: another caller's call that may go as far as its caller's share says goes first
    // when that caller was given a turn longer ago (or, given theirs as long ago, asked earlier).
    const auto mine = LastGivenTo(waiter.Caller);
    bool earlier = true;
    for (const auto& other : m_waiting) {
        if (&other == &waiter) {
            earlier = false;
            continue;
        }
        if (other.Caller == waiter.Caller || !MayTakeMore(other)) continue;
        const auto theirs = LastGivenTo(other.Caller);
        if (theirs < mine || (theirs == mine && earlier)) return false;
    }
    return true;
}

void AnswerBudget::Hold(const std::string& caller, size_t from, size_t to) {
    m_used = m_used - from + to;
    auto& held = m_heldBy[caller];
    held = held - from + to;
    if (held == 0) m_heldBy.erase(caller);
}

std::shared_ptr<AnswerBudget::Turn> AnswerBudget::Take(std::string_view operation, std::string_view caller) {
    const uint64_t written = m_measures.Written ? m_measures.Written() : 0;
    const auto until = std::chrono::steady_clock::now() + m_wait;
    std::unique_lock lock(m_gate);
    const auto turn = [&](size_t share, bool probe = false) {
        return std::shared_ptr<Turn>(
            new Turn(*this, std::string(operation), std::string(caller), share, written, probe));
    };
    if (m_bytes == 0) return turn(0);
    // An operation not measured yet: its first call is made at once and measures it; the others wait
    // for that measure.
    auto found = m_weights.find(operation);
    if (found == m_weights.end() || !found->second.Measured) {
        if (found == m_weights.end()) found = m_weights.emplace(std::string(operation), Weight{}).first;
        if (!found->second.Probing) {
            found->second.Probing = true;
            return turn(0, true);
        }
        if (!m_room.wait_until(lock, until, [&] {
                const auto& weight = m_weights.find(operation)->second;
                return weight.Measured || !weight.Probing;
            }))
            return nullptr;
        // The first call made nothing: this one measures the operation in its place.
        if (auto& weight = m_weights.find(operation)->second; !weight.Measured) {
            weight.Probing = true;
            return turn(0, true);
        }
    }
    const bool measured = m_weights.find(operation)->second.Measured;
    const uint64_t held = measured || !m_measures.Held ? 0 : m_measures.Held();
    const auto weight = WeightOf(operation, written, held);
    if (weight < SmallBytes) return turn(0);
    const size_t making = weight > SIZE_MAX / MakingCost ? SIZE_MAX : weight * MakingCost;
    const auto waiter = m_waiting.insert(m_waiting.end(), Waiter{.Caller = std::string(caller), .Making = making});
    const bool given = m_room.wait_until(lock, until, [&] { return MayGo(*waiter); });
    m_waiting.erase(waiter);
    // Whoever waited behind this call, or for its caller's share, may go now.
    m_room.notify_all();
    if (!given) return nullptr;
    m_lastGiven.insert_or_assign(std::string(caller), ++m_given);
    Hold(std::string(caller), 0, making);
    return turn(making);
}

std::optional<size_t> AnswerBudget::Oversized(std::string_view operation,
                                              const std::function<size_t()>& arguments) const {
    if (m_largest == 0) return std::nullopt;
    const uint64_t written = m_measures.Written ? m_measures.Written() : 0;
    Weight weight;
    {
        std::scoped_lock lock(m_gate);
        const auto found = m_weights.find(operation);
        if (found == m_weights.end()) return std::nullopt;
        weight = found->second;
    }
    if (!weight.Unsent || written != weight.WrittenAt) return std::nullopt;
    if ((arguments ? arguments() : 0) != weight.Arguments) return std::nullopt;
    return weight.Last;
}

size_t AnswerBudget::Used() const {
    std::scoped_lock lock(m_gate);
    return m_used;
}

void AnswerBudget::Release(const std::string& caller, size_t share, bool large) {
    {
        std::scoped_lock lock(m_gate);
        Hold(caller, share, 0);
    }
    if (share > 0) m_room.notify_all();
    if (large) Trimmer::Ask();
}

bool AnswerBudget::Turn::Made(size_t bytes, const std::function<size_t()>& arguments) {
    const bool sent = m_budget.m_largest == 0 || bytes <= m_budget.m_largest;
    // One that is not sent is let go at once, and holds nothing.
    const size_t share = sent && m_budget.m_bytes > 0 && bytes >= SmallBytes ? bytes : 0;
    const size_t madeFor = sent || !arguments ? 0 : arguments();
    {
        std::scoped_lock lock(m_budget.m_gate);
        m_budget.m_weights.insert_or_assign(
            m_operation,
            Weight{.Last = bytes, .WrittenAt = m_written, .Measured = true, .Unsent = !sent, .Arguments = madeFor});
        m_budget.Hold(m_caller, m_share, share);
    }
    // The operation's calls that waited for this first one's measure go on.
    if (share < m_share || m_probe) m_budget.m_room.notify_all();
    m_share = share;
    m_probe = false;
    m_made = bytes >= LargeAnswerBytes;
    return sent;
}

AnswerBudget::Turn::~Turn() {
    // A first call that made nothing leaves the next call of its operation to measure it.
    if (m_probe) {
        {
            std::scoped_lock lock(m_budget.m_gate);
            const auto found = m_budget.m_weights.find(m_operation);
            if (found != m_budget.m_weights.end()) found->second.Probing = false;
        }
        m_budget.m_room.notify_all();
    }
    // A large answer, or the making of one that failed, leaves freed memory to give back.
    m_budget.Release(m_caller, m_share, m_made || m_share >= LargeAnswerBytes);
}

} // namespace Vantrel::Install
