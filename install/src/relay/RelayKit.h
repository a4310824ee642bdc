#pragma once

// What the relay's handlers share: their context (PortContext), writing a value in its wire form,
// reading and keeping the store's records in their wire form, the stale-save sentence and the next
// ChangedAt of a record.

#include "Install/InstallStore.h"
#include "Install/ZiverurRelay.h"
#include "relay/ziverur/StoreKinds.h"

#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/json_bind.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Install::Relay {

using Session = InstallStore::Session;

inline const vt::json::SerializerOptions& Wire() {
    return Vantrel::Ziverur::Application::ZiverurRelayJson().Options();
}

template <class T> std::string Out(const T& value) {
    return vt::json::Serialize(value, Wire());
}

// A stored record's key as a sentence or the log quotes it: at most 200 bytes, cut between characters,
// with whatever is not UTF-8 text shown as U+FFFD, so that quoting it never makes an answer unwritable.
inline std::string Shown(std::string_view key) {
    size_t end = std::min<size_t>(key.size(), 200);
    // Back to the start of a character: a byte 10xxxxxx continues the one before.
    if (end < key.size())
        while (end > 0 && (static_cast<unsigned char>(key[end]) & 0xC0) == 0x80) --end;
    return vt::encoding::Utf8Sanitize(key.substr(0, end));
}

// A stored record decoded in a module's wire form, or none when it cannot be (damaged, not JSON at
// all, or written by another program): a list leaves it out rather than failing whole, and the log
// names it with why.
template <class T>
std::optional<T> Readable(std::string_view kind, std::string_view key, const std::string& json,
                          const vt::json::SerializerOptions& wire, std::string* why = nullptr) {
    try {
        return vt::json::Deserialize<T>(json, wire);
    } catch (const vt::JsonException& error) {
        std::cerr << "[carrowen-install] The stored " << kind << " '" << Shown(key)
                  << "' could not be read and is left out: " << error.what() << "\n";
        if (why) *why = error.what();
        return std::nullopt;
    }
}

// The same in the ziverur wire form.
template <class T>
std::optional<T> Readable(std::string_view kind, std::string_view key, const std::string& json,
                          std::string* why = nullptr) {
    return Readable<T>(kind, key, json, Wire(), why);
}

// The same for a record of a type the store keeps under its own kind.
template <Kept T> std::optional<T> Readable(std::string_view key, const std::string& json) {
    return Readable<T>(StoreKind<T>, key, json);
}

// Every readable record of a kind in a module's wire form; the unreadable ones are left out and logged.
template <class T>
std::vector<T> AllReadable(const Session& session, std::string_view kind, const vt::json::SerializerOptions& wire) {
    std::vector<T> records;
    for (const auto& [key, json] : session.List(kind))
        if (auto record = Readable<T>(kind, key, json, wire)) records.push_back(std::move(*record));
    return records;
}

// The typed reads and writes below name a record's type alone: the store keeps it under the type's
// own kind (StoreKind<T>, relay/ziverur/StoreKinds.h).

// Every readable record of the type; the unreadable ones are left out and logged.
template <Kept T> std::vector<T> All(const Session& session) {
    constexpr std::string_view kind = StoreKind<T>;
    std::vector<T> records;
    for (const auto& [key, json] : session.List(kind))
        if (auto record = Readable<T>(kind, key, json)) records.push_back(std::move(*record));
    return records;
}

// The records of the type kept under one owner, whose keys are the owner's key, ":" and their own.
template <Kept T>
std::vector<T> AllUnder(const Session& session, std::string_view owner) {
    constexpr std::string_view kind = StoreKind<T>;
    std::vector<T> records;
    for (const auto& [key, json] : session.ListUnder(kind, std::string(owner) + ":"))
        if (auto record = Readable<T>(kind, key, json)) records.push_back(std::move(*record));
    return records;
}

// What finds an order's trips by the order they name: an index of trips alone (a query finds it by
// naming the kind and the expression as it does, OrderTrips), where a trip whose text is not JSON is
// kept under none rather than stop every write.
inline std::string_view TripOrder() {
    return "(CASE WHEN json_valid(json) THEN json_extract(json, '$.orderRef') END)";
}
inline std::string TripsByOrderIndex() {
    return "CREATE INDEX IF NOT EXISTS records_trip_order ON records" + std::string(TripOrder()) +
           " WHERE kind = 'trip'";
}

// The query of one order's trips (?1 the order's reference), as (key, json) in key order.
inline const std::string& OrderTripsQuery() {
    static const std::string query =
        "SELECT key, json FROM records WHERE kind = 'trip' AND " + std::string(TripOrder()) + " = ?1 ORDER BY key";
    return query;
}

// The stored trips of one order, as (key, json) in key order: through the index where the store has it.
inline std::vector<std::pair<std::string, std::string>> OrderTrips(const Session& session,
                                                                    std::string_view orderRef) {
    const InstallStore::SqlValue ref{std::string(orderRef)};
    std::vector<std::pair<std::string, std::string>> trips;
    for (auto& row : session.Query(OrderTripsQuery(), std::span(&ref, 1))) {
        auto& key = std::get<std::string>(row[0]);
        // A trip under a key that is not text is damaged, and left out as a list leaves it out.
        if (vt::encoding::IsValidUtf8(key)) trips.emplace_back(std::move(key), std::get<std::string>(std::move(row[1])));
    }
    return trips;
}

// The organisations that are customers.
inline std::vector<Vantrel::Ziverur::Application::OrganizationSummary> Customers(const Session& session) {
    using namespace Vantrel::Ziverur::Application;
    std::vector<OrganizationSummary> customers;
    for (auto& organization : All<OrganizationSummary>(session))
        if (std::ranges::find(organization.Roles, OrganizationRole::Customer) != organization.Roles.end())
            customers.push_back(std::move(organization));
    return customers;
}

// "The stored <what> '<key>' cannot be read ...": what a read or a command of that one record answers.
inline std::string Damaged(std::string_view what, std::string_view key) {
    return "The stored " + std::string(what) + " '" + Shown(key) +
           "' cannot be read (it is damaged, or was written by another program), so it is not opened; "
           "restore it from a copy of the store, or delete it and enter it again.";
}

// The record of the type kept under the key; none when there is none, refused when it is damaged.
template <Kept T> std::optional<T> One(const Session& session, std::string_view key) {
    constexpr std::string_view kind = StoreKind<T>;
    auto json = session.Get(kind, key);
    if (!json) return std::nullopt;
    try {
        return vt::json::Deserialize<T>(*json, Wire());
    } catch (const vt::JsonException&) {
        throw Refused(Damaged(kind, key));
    }
}

template <Kept T> void Keep(Session& session, std::string_view key, const T& record) {
    session.Put(StoreKind<T>, key, Out(record));
}

// Removes the record of the type kept under the key: false when there was none.
template <Kept T> bool Remove(Session& session, std::string_view key) {
    return session.Remove(StoreKind<T>, key);
}

// Every readable record of the type by its key.
template <Kept T> std::map<std::string, T, std::less<>> ById(const Session& session) {
    constexpr std::string_view kind = StoreKind<T>;
    std::map<std::string, T, std::less<>> byKey;
    for (const auto& [key, json] : session.List(kind))
        if (auto record = Readable<T>(kind, key, json)) byKey.emplace(key, std::move(*record));
    return byKey;
}

template <class Map>
auto Find(const Map& map, std::string_view key) -> std::optional<typename Map::mapped_type> {
    auto found = map.find(key);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

// "Someone else changed this <what> after you opened it; ..."
inline std::string Stale(std::string_view what) {
    return "Someone else changed this " + std::string(what) +
           " after you opened it; reopen it to see their change, then make yours again.";
}

// The next ChangedAt of a record: now, or just after the one it had when the clock has not moved on.
inline vt::DateTimeOffset Stamp(const ZiverurRelay::Clock& clock,
                                const std::optional<vt::DateTimeOffset>& prior) {
    auto now = clock();
    if (prior && now <= *prior) now = prior->AddTicks(1);
    return now;
}

// A line key that lists in order: the owner's key, ":" and the number zero-padded to four digits.
inline std::string LineKey(std::string_view owner, int32_t seq) {
    auto number = std::to_string(seq);
    return std::string(owner) + ":" + std::string(number.size() < 4 ? 4 - number.size() : 0, '0') + number;
}

struct RecordMirror;

// What every handler reaches: the relay (today, kept answers), the store, the clock and the mirror of
// the records the lists read.
class PortContext {
public:
    explicit PortContext(ZiverurRelay& relay)
        : m_relay(relay), m_store(relay.Store()), m_clock(relay.TheClock()), m_mirror(&relay.Mirror()) {}

protected:
    vt::DateOnly Today() const { return m_relay.Today(); }

    // The answer that make() gives, kept until the store or the day moves on.
    template <class R, class Make> RelayAnswer<R> Kept(std::string_view name, Make&& make) {
        return RelayAnswer<R>::Written(m_relay.KeptEnvelope(
            "kept:" + std::string(name), [&] { return RelayDispatch::EnvelopeOf<R>(make(), Wire()); }));
    }

    ZiverurRelay& m_relay;
    InstallStore& m_store;
    const ZiverurRelay::Clock& m_clock;
    RecordMirror* m_mirror;
};

} // namespace Vantrel::Install::Relay
