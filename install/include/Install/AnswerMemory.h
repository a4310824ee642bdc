#pragma once

// What the relay's answers cost the install's memory. A whole list is made in memory (the records read,
// decoded and written again) and held there until its caller has read it, so the lists answered at once
// share one budget of bytes across all callers (AnswerBudget): a call whose answer will be large waits
// its turn until the large answers being made or sent leave room for it. And the memory a large answer
// took is handed back to the system once it is let go, rather than kept by the allocator for the life
// of the install.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Install {

// An answer of at least this much gives its memory back to the system once it has gone out.
inline constexpr size_t LargeAnswerBytes = size_t{8} << 20;

// Hands the memory the allocator keeps free back to the system, on a thread of its own so that no caller
// waits for it: the pieces of an answer of hundreds of megabytes are otherwise kept by the allocator's
// arenas. Asks that come while it works are met by one more round.
void GiveBackFreedMemory();
// The same at once, on the caller's thread: after making a kept answer, so that what it freed goes back
// before the next list's peak rather than at it.
void GiveBackFreedMemoryNow();

// An answer as it goes out: a large one asks for its memory to be given back once the last holder (the
// server, when the caller has read it) lets go of it.
std::shared_ptr<const std::string> Answered(std::string text);

// "12.5 MiB": a size as a sentence gives it, to a tenth of a mebibyte.
std::string Mebibytes(int64_t bytes);

// The bytes of large answers being made or sent at once, across all callers. Before a call is answered,
// its answer is weighed: by what the operation answered last and everything the store took in since
// (a list can have grown by no more). The first call of an operation not answered yet is made at once
// and measures it (however large the store, a short list is not held back behind large ones); the
// operation's other calls meanwhile wait for that measure (should that call make nothing, the next one
// measures the operation in its place). A call that weighs less than SmallBytes is answered at once,
// as are the calls of any operation while little else is large; a heavier one waits until the large
// answers under way leave room for what making it takes (MakingCost times its weight; one that takes
// more than the whole budget waits until none is under way, and is then answered alone). A call that
// has waited for the budget's wait is not answered (Take gives none), and its caller is to be told to
// ask again in a moment. A large answer holds its share of the budget until the server lets go of it.
// An answer past the largest one call is sent is not sent (Made says so), and while the store takes in
// nothing more, the next call of its operation with the same arguments is refused before it is made
// again (Oversized); one that narrows the list is made.
class AnswerBudget {
public:
    // Answers that weigh less are never held back (and hold no share).
    static constexpr size_t SmallBytes = size_t{1} << 20;
    // What making an answer takes, in times the answer: the records read, decoded and written again are
    // held at once while it is made (about three times its size, measured on the place list). A call's
    // share while its answer is made is its weight this many times over; once made, the answer itself.
    static constexpr size_t MakingCost = 3;

    struct Measures {
        // What the store holds now (its files), and the bytes of records it has taken in since it opened.
        std::function<uint64_t()> Held;
        std::function<uint64_t()> Written;
    };

    // A budget of `bytes` (0: none, every call answered at once), a call waiting at most `wait`, an answer
    // of at most `largest` bytes (0: any).
    AnswerBudget(size_t bytes, size_t largest, std::chrono::milliseconds wait, Measures measures);
    AnswerBudget(const AnswerBudget&) = delete;
    AnswerBudget& operator=(const AnswerBudget&) = delete;

    // One call's turn: it holds the share its answer was weighed at while the answer is made, and then
    // what the answer holds (Made) until the last copy of the turn is let go.
    class Turn {
    public:
        ~Turn();
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        // The answer has been made, and holds `bytes` until the turn is let go; the operation is weighed
        // by it from now on. False when it is larger than one call is sent: it is then let go unsent, and
        // the call's arguments (as `arguments` gives them, a hash of their text) are remembered.
        bool Made(size_t bytes, const std::function<size_t()>& arguments = {});

    private:
        friend class AnswerBudget;
        Turn(AnswerBudget& budget, std::string operation, std::string caller, size_t share, uint64_t written,
             bool probe = false)
            : m_budget(budget), m_operation(std::move(operation)), m_caller(std::move(caller)), m_share(share),
              m_written(written), m_probe(probe) {}
        AnswerBudget& m_budget;
        std::string m_operation;
        std::string m_caller;
        size_t m_share;
        uint64_t m_written;
        bool m_made = false;
        // The first call of an operation not measured yet: it holds no share, and the operation's other
        // calls wait for what it measures.
        bool m_probe = false;
    };

    // The turn of a call of the operation: at once, or once the large answers under way leave room for
    // its answer; none when there was no room within the budget's wait. Callers take turns, the one
    // given a turn longest ago first, however many calls another has waiting; and while another caller
    // waits, one who holds a share already takes no more than half the budget (a caller's first share
    // may be any size, so that every call can be made).
    std::shared_ptr<Turn> Take(std::string_view operation, std::string_view caller = {});

    // What the last answer of the operation came to, when it was larger than one call is sent and the
    // store has taken in nothing since (the answer would be the same again); none otherwise.
    std::optional<size_t> Oversized(std::string_view operation, const std::function<size_t()>& arguments = {}) const;

    // What the large answers under way hold now.
    size_t Used() const;
    size_t Largest() const { return m_largest; }

private:
    struct Weight {
        size_t Last = 0;
        // The bytes the store had taken in when that answer was made.
        uint64_t WrittenAt = 0;
        bool Measured = false;
        // Whether it was not sent for its size, and the arguments it was made for.
        bool Unsent = false;
        size_t Arguments = 0;
        // A first call of the operation is being made and will measure it.
        bool Probing = false;
    };
    // A large call waiting for its turn, in the order the calls came.
    struct Waiter {
        std::string Caller;
        size_t Making = 0;
    };
    size_t WeightOf(std::string_view operation, uint64_t written, uint64_t held) const;
    size_t HeldBy(std::string_view caller) const;
    bool AnotherWaits(std::string_view caller) const;
    bool MayTakeMore(const Waiter& waiter) const;
    uint64_t LastGivenTo(std::string_view caller) const;
    bool MayGo(const Waiter& waiter) const;
    void Hold(const std::string& caller, size_t from, size_t to);
    void Release(const std::string& caller, size_t share, bool large);

    size_t m_bytes;
    size_t m_largest;
    std::chrono::milliseconds m_wait;
    Measures m_measures;
    mutable std::mutex m_gate;
    std::condition_variable m_room;
    size_t m_used = 0;
    std::map<std::string, size_t, std::less<>> m_heldBy;
    std::list<Waiter> m_waiting;
    // The large turns given so far, and the number of each caller's last.
    uint64_t m_given = 0;
    std::map<std::string, uint64_t, std::less<>> m_lastGiven;
    std::map<std::string, Weight, std::less<>> m_weights;
};

} // namespace Vantrel::Install
