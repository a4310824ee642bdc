/*
 * Turns counter numbers into record ids and back, and finds ids that are free in the store. NewId
 * draws numbers from the counter's sequence through FreshId, writes each with IdOf and stops at
 * the first that Held does not find. ReachCounters goes the other way: it reads the stored ids
 * with NumberOf and moves each sequence on to the highest number found. IdOf and NumberOf must
 * therefore stay each other's inverse, or the sequences would be moved to wrong numbers. KindsOf
 * lets both paths treat a single kind and a family of kinds alike.
 */
#include "relay/FreshIds.h"

#include <algorithm>
#include <array>
#include <set>

namespace Vantrel::Install::Relay {

namespace {

// ReachCounters goes by this list, so a counter added to the header has to be added here as well
// or its sequence is not moved on.
constexpr std::array Listed{
    Counters::Orders,          Counters::Trips,         Counters::Bookings,          Counters::Quotes,
    Counters::Appointments,    Counters::Rates,         Counters::Tariffs,           Counters::Yards,
    Counters::Terminals,       Counters::Zones,         Counters::LineOrganisations, Counters::DriverOrganisations,
    Counters::Messages,        Counters::FactoryRuns,   Counters::Entries,           Counters::Invoices,
    Counters::Receipts,        Counters::Payments,      Counters::PayRuns,           Counters::Offsets,
    Counters::ChargeCodes,     Counters::BookOrganisations, Counters::BookContacts,
};

bool Family(const Counter& counter) { return counter.Kind.ends_with(':'); }

// The first text past every text that begins with the prefix (its last character moved on by one; the
// prefixes are ASCII).
std::string PastPrefix(std::string_view prefix) {
    std::string past(prefix);
    // "O-" becomes "O.", so the keys from "O-" up to but not including "O." are those that begin
    // with "O-". The prefix must not be empty, since back() needs a character.
    past.back() = static_cast<char>(past.back() + 1);
    return past;
}

// Plain digits, at most 18 so that the number always fits.
std::optional<int64_t> Digits(std::string_view digits, bool zeros) {
    // Unless zeros are allowed, "007" is refused but "0" passes, so that one number has one
    // spelling.
    if (digits.empty() || digits.size() > 18 || (!zeros && digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    int64_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    return number;
}

// The kinds of a family in order, each found by one step through the records' index.
std::vector<std::string> KindsOf(const Session& session, const Counter& counter) {
    if (!Family(counter)) return {std::string(counter.Kind)};
    std::vector<std::string> kinds;
    std::string after(counter.Kind);
    const std::string past = PastPrefix(counter.Kind);
    for (;;) {
        const InstallStore::SqlValue values[] = {after, past};
        // Each query looks past the kind found last and takes one row, so the work grows with the
        // number of kinds and not of records. The search starts after the bare prefix, so a kind
        // equal to it is not returned.
        const auto rows =
            session.Query("SELECT kind FROM records WHERE kind > ?1 AND kind < ?2 ORDER BY kind LIMIT 1", values);
        if (rows.empty()) return kinds;
        after = std::get<std::string>(rows[0][0]);
        kinds.push_back(after);
    }
}

} // namespace

std::span<const Counter> AllCounters() { return Listed; }

std::string IdOf(const Counter& counter, int64_t n) {
    // For n = 7, Orders gives "O-100007" and Messages, with no base and a width of 6, gives
    // "msg-000007". A number longer than the width is written in full.
    auto digits = std::to_string(counter.Base + n);
    const auto width = static_cast<size_t>(std::max(counter.Width, 0));
    return std::string(counter.Prefix) + std::string(digits.size() < width ? width - digits.size() : 0, '0') + digits;
}

std::optional<int64_t> NumberOf(const Counter& counter, std::string_view id) {
    if (!id.starts_with(counter.Prefix)) return std::nullopt;
    const auto number = Digits(id.substr(counter.Prefix.size()), counter.Width > 0);
    // IdOf writes numbers above Base for n from 1 up, so "O-100007" gives 7 while "O-100000" and
    // "O-500" give none.
    if (!number || *number <= counter.Base) return std::nullopt;
    return *number - counter.Base;
}

std::optional<int64_t> NumberAfter(std::string_view id, std::string_view marker) {
    const auto at = id.rfind(marker);
    if (at == std::string_view::npos) return std::nullopt;
    return Digits(id.substr(at + marker.size()), false);
}

bool Held(const Session& session, const Counter& counter, std::string_view id) {
    return std::ranges::any_of(KindsOf(session, counter),
                               [&](const std::string& kind) { return session.Get(kind, id).has_value(); });
}

std::string FreshId(Session& session, std::string_view sequence, const std::function<std::string(int64_t)>& make,
                    const std::function<bool(const std::string&)>& taken) {
    // Each pass uses up a number, so the loop moves past taken ids, and the numbers it skips are
    // not tried again.
    for (;;) {
        auto id = make(session.Next(sequence));
        if (!taken(id)) return id;
    }
}

std::string NewId(Session& session, const Counter& counter) {
    return FreshId(
        session, counter.Sequence, [&](int64_t n) { return IdOf(counter, n); },
        [&](const std::string& id) { return Held(session, counter, id); });
}

std::vector<size_t> Repeats(const std::vector<std::string>& ids) {
    std::vector<size_t> repeats;
    // The views point into ids, which stays unchanged during the call. For "a", "b", "a" and an
    // empty id the result is 2 and 3.
    std::set<std::string_view> seen;
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i].empty() || !seen.insert(ids[i]).second) repeats.push_back(i);
    return repeats;
}

void ReachCounters(Session& session) {
    for (const auto& counter : AllCounters()) {
        const std::string prefix(counter.Prefix);
        const std::string past = PastPrefix(counter.Prefix);
        int64_t highest = 0;
        // The range query narrows the keys to the prefix, which keeps apart counters that share a
        // kind, such as those of organisations. NumberOf then drops keys of another form, so
        // "O-100030:7" does not count. With "O-100012" and "O-100040" stored, highest becomes 40;
        // it stays 0 when no key fits.
        for (const auto& kind : KindsOf(session, counter)) {
            const InstallStore::SqlValue values[] = {kind, prefix, past};
            for (const auto& row :
                 session.Query("SELECT key FROM records WHERE kind = ?1 AND key >= ?2 AND key < ?3", values))
                if (const auto number = NumberOf(counter, std::get<std::string>(row[0])))
                    highest = std::max(highest, *number);
        }
        session.Reach(counter.Sequence, highest);
    }
}

} // namespace Vantrel::Install::Relay
