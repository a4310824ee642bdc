#pragma once

// The records the lists and refusals read, decoded once and kept in step with the store's change log
// (RecordMirror), the view of them one session reads (Snapshot), and the rows of a kept list as they
// were last written (RowTexts), so that a list of tens of thousands of rows costs one pass over memory
// rather than decoding and writing every record afresh.

#include "relay/RelayKit.h"

#include "Install/PackedText.h"

#include "Ziverur/Application/Booking.h"
#include "Ziverur/Application/BookingContainer.h"
#include "Ziverur/Application/Charge.h"
#include "Ziverur/Application/Container.h"
#include "Ziverur/Application/Lane.h"
#include "Ziverur/Application/Order.h"
#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/Place.h"
#include "Ziverur/Application/Terminal.h"
#include "Ziverur/Application/Trips.h"
#include "Ziverur/Application/Yard.h"
#include "Ziverur/Application/ZiverurDriver.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace Vantrel::Install::Relay {

using namespace Vantrel::Ziverur::Application;

// One record as the mirror keeps it: decoded, with the generation at which it was last read from the store.
template <class T> struct Entry {
    T Record;
    uint64_t Version = 0;
};
template <class T> using Table = std::map<std::string, Entry<T>, std::less<>>;

template <class T> const T* Look(const Table<T>& table, std::string_view key) {
    auto found = table.find(key);
    return found == table.end() ? nullptr : &found->second.Record;
}

template <class T> uint64_t VersionOf(const Table<T>& table, std::string_view key) {
    auto found = table.find(key);
    return found == table.end() ? 0 : found->second.Version;
}

template <class T> std::optional<T> Copy(const T* record) {
    return record ? std::optional<T>(*record) : std::nullopt;
}

// Runs work(begin, end) over [0, count) in a few slices side by side, for the lists' passes over every
// record; the first failure is thrown once all have stopped.
template <class Work> void InSlices(size_t count, Work&& work) {
    constexpr size_t MostSlices = 8, LeastPerSlice = 2048;
    const size_t slices =
        std::clamp<size_t>(count / LeastPerSlice, 1,
                           std::min<size_t>(MostSlices, std::max(1u, std::thread::hardware_concurrency())));
    if (slices == 1) return work(size_t(0), count);
    std::vector<std::exception_ptr> failures(slices);
    std::vector<std::thread> threads;
    for (size_t slice = 0; slice < slices; ++slice)
        threads.emplace_back([&, slice] {
            try {
                work(count * slice / slices, count * (slice + 1) / slices);
            } catch (...) {
                failures[slice] = std::current_exception();
            }
        });
    for (auto& thread : threads)
        thread.join();
    for (const auto& failure : failures)
        if (failure) std::rethrow_exception(failure);
}

// The kinds the lists and refusals read through the mirror.
constexpr std::array<std::string_view, 12> MirroredKinds{
    StoreKind<OrganizationSummary>, StoreKind<Lane>, StoreKind<Terminal>, StoreKind<Container>,
    StoreKind<BookingContainer>,    StoreKind<Order>, StoreKind<Booking>, StoreKind<Charge>,
    StoreKind<Trip>,                StoreKind<ZiverurDriver>, StoreKind<Yard>, StoreKind<Place>};

// The records the lists and refusals read, decoded once and brought up to date from the store's change
// log, so that a list costs one pass over memory rather than decoding every record afresh. Readers hold
// the gate shared; bringing it up to date holds it alone.
struct RecordMirror {
    std::shared_mutex Gate;
    bool Loaded = false;
    uint64_t Generation = 0;
    Table<OrganizationSummary> Organizations;
    Table<Lane> Lanes;
    Table<Terminal> Terminals;
    Table<Container> Containers;
    Table<BookingContainer> BookingLines;
    Table<Order> Orders;
    Table<Booking> Bookings;
    Table<Charge> Charges;
    Table<Trip> Trips;
    Table<ZiverurDriver> Drivers;
    // The ends a trip names besides terminals and customers' sites, for the names its rows show.
    Table<Yard> Yards;
    Table<Place> Places;
    // Each booking line by its line id, and each container by its number, found without a walk down the tree.
    std::unordered_map<std::string, const Entry<BookingContainer>*> LineById;
    std::unordered_map<std::string_view, const Entry<Container>*> ContainerByNum;
    // The keys of the orders that list each line id, and the line ids LineById gives each container
    // number to, so that the orders that may carry a container are found without a walk over them all.
    std::unordered_map<std::string, std::vector<std::string>> OrdersByLine;
    std::unordered_map<std::string, std::vector<std::string>> LinesByNumber;
    // The generation at which each kind last changed here: a list whose kinds did not change since its
    // last answer gives that answer again.
    std::map<std::string, uint64_t, std::less<>> KindChanged;
    // The records that could not be decoded ("container 'ABCU1234565'"), with why; left out of the
    // tables. Decoding side by side adds to it under its own gate.
    std::map<std::string, std::string, std::less<>> Unreadable;
    std::mutex UnreadableGate;
    // The records left out for a key that is not text (no write of this install makes one), counted
    // when the tables are filled.
    size_t DamagedKeys = 0;
    // The sentence a list's answer carries while any record is left out, else none.
    std::optional<std::string> Notice() const;
    void Apply(std::string_view kind, std::string_view key, const std::optional<std::string>& json,
               uint64_t version);
    void Load(const Session& session);
    // Lists the order's line ids under its key in OrdersByLine, or takes them off.
    void IndexOrder(std::string_view key, const Order& order, bool listed);
    // Lists the line id in LinesByNumber under the number of its LineById entry, or takes it off (before
    // the entry changes).
    void IndexLine(const std::string& id, bool listed);
    // One record of the table's kind as the store now has it (none: removed).
    template <class T>
    void Store(Table<T>& table, std::string_view key, const std::optional<std::string>& json, uint64_t version);
    // Every record of the table's kind.
    template <class T> void Fill(Table<T>& table, const Session& session, uint64_t version);

    // Brings the mirror to the session's generation: only the records changed since, or all of them
    // when the store no longer remembers that far back.
    void Bring(const Session& session, const InstallStore& store);
    const BookingContainer* LineOf(std::string_view id) const;
    std::vector<std::string> Numbers(const Order& order) const;
    const Entry<Container>* ContainerEntry(std::string_view num) const;
    uint64_t ContainerVersion(std::string_view num) const;

    // What a list reads has not changed since `reads` was taken while these kinds stand still.
    std::vector<uint64_t> Reads(std::initializer_list<std::string_view> kinds) const;
    const Container* BoxOf(const Order& order) const;
    std::optional<ContainerStatus> Status(const Order& order) const;
    std::optional<Lane> LaneOf(const std::optional<std::string>& code) const;
    std::optional<OrganizationSummary> Organization(std::string_view id) const;
    bool Open(const Order& order) const;

    // A booking's lines: their keys are the booking's reference, ":" and the line's place.
    std::vector<BookingContainer> LinesOf(std::string_view bookingRef) const;

    // The display names of a trip's ends and driver: the name of the terminal, port, customer's site or
    // yard an end names, a driver's name (else the organisation's), and otherwise the id as it stands.
    std::string End(const TripEnd& end) const;
    // The version of the record End names, so that a kept row changes when that name does.
    uint64_t EndVersion(const TripEnd& end) const;
    std::optional<std::string> DriverName(const std::optional<std::string>& id) const;
    TripRow Row(const Trip& trip) const;

    // The versions of the records a trip's row names: its ends' records, its driver and the organisation
    // of the same id.
    void NamedVersions(const Trip& trip, std::vector<uint64_t>& inputs) const;
};

// The mirror as one session sees it, read-locked while it lasts. A write that has already changed
// records the mirror keeps reads a private copy of them instead.
class Snapshot {
public:
    Snapshot(RecordMirror& mirror, const InstallStore& store, const Session& session);
    // The committed records alone, for a command that reads what the commands written before it in the
    // same transaction (and itself) changed on its own (Session::ChangedKeys), so that it need not run
    // alone. The mirror is brought up to date through a read of the committed store, never through a
    // session that sees records not yet committed.
    struct Committed {};
    Snapshot(RecordMirror& mirror, InstallStore& store, const Session& session, Committed);

    const RecordMirror& operator*() const { return *m_mirror; }
    const RecordMirror* operator->() const { return m_mirror; }

private:
    // Holds the mirror shared once it is at the session's generation; brought there first, through
    // bring(), when it is not.
    template <class Bring> void Follow(RecordMirror& mirror, const Session& session, Bring&& bring);

    std::unique_ptr<RecordMirror> m_own;
    const RecordMirror* m_mirror = nullptr;
    std::shared_lock<std::shared_mutex> m_lock;
};

// The rows of one kept list as serialised last time, each with the inputs it was made from (the
// versions of the records it shows, and whatever else it counts): a row is serialised again only when
// one of them differs, and the whole answer is handed out again when nothing the list reads has changed.
// The answer is kept packed in blocks of rows; a block none of whose rows changed goes into the next
// answer as it stands. Rows come in key order; the list's owner builds it one caller at a time.
class RowTexts {
public:
    // Rows a block holds when it is first packed; a block that grows to twice as many is cut.
    static constexpr size_t RowsPerBlock = 128;

    // The last answer, when it was made from what `reads` still names (the generations at which the kinds
    // the list reads last changed, the day, ...).
    std::shared_ptr<const PackedText> Unchanged(const std::vector<uint64_t>& reads) const {
        return m_lastText && reads == m_lastReads ? m_lastText : nullptr;
    }

    // The reply envelope of `count` rows: keyOf(i) is row i's key, inputsOf(i) what it is made from, and
    // make(i) the row itself, asked for only when its inputs differ from last time. The three are called
    // from several threads at once and only read.
    template <class KeyOf, class InputsOf, class Make>
    std::shared_ptr<const PackedText> Build(std::vector<uint64_t> reads, size_t count, KeyOf&& keyOf,
                                            InputsOf&& inputsOf, Make&& make) {
        std::vector<Kept> next(count);
        std::vector<std::string> fresh(count);
        InSlices(count, [&](size_t begin, size_t end) {
            if (begin == end) return;
            auto prior = std::ranges::lower_bound(m_last, keyOf(begin), std::less<>(), &Kept::Key);
            for (size_t i = begin; i < end; ++i) {
                const std::string& key = keyOf(i);
                const auto inputs = PrintOf(inputsOf(i));
                while (prior != m_last.end() && prior->Key < key)
                    ++prior;
                auto& row = next[i];
                row.Key = key;
                if (prior != m_last.end() && prior->Key == key && prior->Inputs == inputs) {
                    row.Block = prior->Block;
                    row.Offset = prior->Offset;
                    row.Length = prior->Length;
                } else {
                    fresh[i] = Out(make(i));
                    row.Length = static_cast<uint32_t>(fresh[i].size());
                    row.Fresh = true;
                }
                row.Inputs = inputs;
            }
        });
        // Rows stay with the block they were in: a fresh row joins the block before it, a block is cut
        // where its rows came from another one and when it has grown to twice its size.
        std::vector<size_t> firsts;
        constexpr size_t None = static_cast<size_t>(-1);
        size_t current = None;
        for (size_t i = 0; i < count; ++i) {
            const size_t rows = firsts.empty() ? 0 : i - firsts.back();
            if (firsts.empty() || rows >= 2 * RowsPerBlock || (m_last.empty() && rows >= RowsPerBlock) ||
                (!next[i].Fresh && current != None && next[i].Block != current)) {
                firsts.push_back(i);
                current = None;
            }
            if (!next[i].Fresh) current = next[i].Block;
        }
        firsts.push_back(count);
        const size_t blocks = firsts.size() - 1;
        std::vector<std::shared_ptr<const PackedText::Block>> packed(blocks);
        std::vector<size_t> rowsOf(blocks);
        InSlices(blocks, [&](size_t begin, size_t end) {
            size_t unpacked = static_cast<size_t>(-1);
            std::string prior, plain;
            for (size_t b = begin; b < end; ++b) {
                const size_t first = firsts[b], last = firsts[b + 1];
                rowsOf[b] = last - first;
                const size_t from = next[first].Block;
                const bool same =
                    m_lastText &&
                    std::all_of(next.begin() + first, next.begin() + last,
                                [&](const Kept& row) { return !row.Fresh && row.Block == from; }) &&
                    m_blockRows[from] == last - first;
                if (same) {
                    packed[b] = m_lastText->Blocks()[from];
                    continue;
                }
                plain.clear();
                for (size_t i = first; i < last; ++i) {
                    auto& row = next[i];
                    if (i > first) plain.push_back(',');
                    const size_t at = plain.size();
                    if (row.Fresh) {
                        plain.append(fresh[i]);
                        std::string().swap(fresh[i]);
                    } else {
                        if (unpacked != row.Block) {
                            PackedText::UnpackInto(*m_lastText->Blocks()[row.Block], prior);
                            unpacked = row.Block;
                        }
                        plain.append(prior, row.Offset, row.Length);
                    }
                    row.Offset = static_cast<uint32_t>(at);
                }
                packed[b] = PackedText::Pack(plain);
            }
        });
        for (size_t b = 0; b < blocks; ++b)
            for (size_t i = firsts[b]; i < firsts[b + 1]; ++i) {
                next[i].Block = static_cast<uint32_t>(b);
                next[i].Fresh = false;
            }
        m_lastText = std::make_shared<const PackedText>("{\"value\":[", std::move(packed), "]}");
        m_blockRows = std::move(rowsOf);
        m_last = std::move(next);
        m_lastReads = std::move(reads);
        return m_lastText;
    }

private:
    // What a row was made from, folded two ways into 128 bits: a hundred thousand rows keep 16 bytes
    // each rather than a list of versions, and two different lists fold alike once in 2^128.
    struct Print {
        uint64_t A = 0, B = 0;
        bool operator==(const Print&) const = default;
    };
    static uint64_t Mixed(uint64_t value) {
        value += 0x9e3779b97f4a7c15ull;
        value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
        value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
        return value ^ (value >> 31);
    }
    static Print PrintOf(const std::vector<uint64_t>& inputs) {
        Print print{Mixed(inputs.size()), Mixed(~inputs.size())};
        for (const auto input : inputs) {
            print.A = Mixed(print.A ^ input);
            print.B = Mixed(((print.B << 29) | (print.B >> 35)) + input * 0xff51afd7ed558ccdull);
        }
        return print;
    }
    struct Kept {
        std::string Key;
        Print Inputs;
        // Where the row stands in the last answer: its block, and where in the block unpacked.
        uint32_t Block = 0;
        uint32_t Offset = 0;
        uint32_t Length = 0;
        bool Fresh = false;
    };
    std::vector<Kept> m_last;
    std::shared_ptr<const PackedText> m_lastText;
    // The rows of each block of the last answer.
    std::vector<size_t> m_blockRows;
    std::vector<uint64_t> m_lastReads;
};

// The entries of a table in key order, for a pass in slices.
template <class T> std::vector<const typename Table<T>::value_type*> Rows(const Table<T>& table) {
    std::vector<const typename Table<T>::value_type*> rows;
    rows.reserve(table.size());
    for (const auto& row : table)
        rows.push_back(&row);
    return rows;
}

// What the index lists under the key, or none.
template <class Index> const typename Index::mapped_type* Listed(const Index& index, std::string_view key) {
    const auto found = index.find(key);
    return found == index.end() ? nullptr : &found->second;
}

inline uint64_t HashOf(std::string_view text) {
    return std::hash<std::string_view>{}(text);
}

} // namespace Vantrel::Install::Relay
