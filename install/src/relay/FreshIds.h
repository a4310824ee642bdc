#pragma once

// The ids the install makes from its counters. A new id is the first of its counter's next numbers that
// no stored record holds, so a record numbered apart from the counter (the demo's, one given its id by
// hand, an older build's) is never written over or shared. The counters are listed here with the records
// they number, so that a store step brings each past every number stored, and records that came to share
// an id are told apart: the first of them in key order keeps it, each other is given one of its own.

#include "relay/RelayKit.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Install::Relay {

// A counter and the records it numbers: each is kept under Prefix and the number Base + n (zero-padded to
// Width digits), n being the counter's. A Kind that ends in ':' names every kind that begins with it
// (the journal's months).
struct Counter {
    std::string_view Sequence;
    std::string_view Kind;
    std::string_view Prefix;
    int64_t Base = 0;
    int Width = 0;
};

namespace Counters {
inline constexpr Counter Orders{"order", "order", "O-", 100000};
inline constexpr Counter Trips{"trip", "trip", "T-", 100000};
inline constexpr Counter Bookings{"booking", "booking", "B-", 20000};
inline constexpr Counter Quotes{"quote", "quote", "Q-", 4000};
inline constexpr Counter Appointments{"appointment", "appointment", "APT-", 7000};
inline constexpr Counter Rates{"rate", "rate", "R-", 5000};
inline constexpr Counter Tariffs{"tariff", "tariff", "TAR-", 100};
inline constexpr Counter Yards{"yard", "yard", "yard-"};
inline constexpr Counter Terminals{"terminal", "terminal", "term-"};
inline constexpr Counter Zones{"zone", "zone", "zone-"};
inline constexpr Counter LineOrganisations{"organization", "organization", "org-line-"};
inline constexpr Counter DriverOrganisations{"driverOrganization", "organization", "org-drv-"};
inline constexpr Counter Messages{"message", "message", "msg-", 0, 6};
inline constexpr Counter FactoryRuns{"df.run", "df.run", "run-", 0, 6};
// The book's numbers, each counted as "acc.number:" and its prefix.
inline constexpr Counter Entries{"acc.number:JE-", "acc.journal:", "JE-", 100000};
inline constexpr Counter Invoices{"acc.number:INV-", "acc.invoice", "INV-", 1000};
inline constexpr Counter Receipts{"acc.number:RCT-", "acc.receipt", "RCT-", 1000};
inline constexpr Counter Payments{"acc.number:PAY-", "acc.payment", "PAY-", 1000};
inline constexpr Counter PayRuns{"acc.number:PR-", "acc.payRun", "PR-", 100};
inline constexpr Counter Offsets{"acc.number:OFF-", "acc.offset", "OFF-", 100};
inline constexpr Counter ChargeCodes{"acc.number:cc-", "acc.chargeCode", "cc-", 100};
inline constexpr Counter BookOrganisations{"acc.number:org-acc-", "organization", "org-acc-", 100};
inline constexpr Counter BookContacts{"acc.number:contact-acc-", "contact", "contact-acc-", 100};
} // namespace Counters

// Every counter above, in one list.
std::span<const Counter> AllCounters();

// The counter's id of the number n.
std::string IdOf(const Counter& counter, int64_t n);
// The counter's number an id carries (the n of IdOf); none for an id of another form.
std::optional<int64_t> NumberOf(const Counter& counter, std::string_view id);
// The number written after the last `marker` of an id ("O-50030:7" after ":" is 7); none when no plain
// number follows it.
std::optional<int64_t> NumberAfter(std::string_view id, std::string_view marker);

// Whether a record of the counter's kind (of any of its kinds) is kept under the id.
bool Held(const Session& session, const Counter& counter, std::string_view id);

// The first id made of the sequence's next numbers that `taken` does not hold.
std::string FreshId(Session& session, std::string_view sequence, const std::function<std::string(int64_t)>& make,
                    const std::function<bool(const std::string&)>& taken);
// The counter's next id that no record of its kinds holds.
std::string NewId(Session& session, const Counter& counter);

// Of the ids of records listed in key order, the places of those an earlier record holds already, or
// that are empty: each of the records that share an id but the first, which keeps it.
std::vector<size_t> Repeats(const std::vector<std::string>& ids);

// Moves every counter above on to the highest number its records' ids carry.
void ReachCounters(Session& session);

} // namespace Vantrel::Install::Relay
