#pragma once

// What the relay's port files share: reading an argument, writing an answer, reading and keeping the
// store's records in their wire form, the stale-save sentence and the next ChangedAt of a record.

#include "Install/InstallStore.h"
#include "Install/ZiverurRelay.h"

#include "Ziverur/Application/OrganizationSummary.h"
#include "Ziverur/Application/ZiverurRelayJson.h"

#include "vt/json_bind.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Carrowen::Install::Relay {

using Session = InstallStore::Session;

// A call whose arguments cannot be read: the "bad_request" fault.
struct BadArguments : std::runtime_error {
    using std::runtime_error::runtime_error;
};

inline const vt::json::SerializerOptions& Wire() {
    return Vantrel::Ziverur::Application::ZiverurRelayJson().Options();
}

template <class T> T Arg(const vt::json::Value& args, std::string_view name) {
    const auto* member = args.TryGetProperty(name);
    if (!member) throw BadArguments("The call has no argument '" + std::string(name) + "'.");
    try {
        return vt::json::Read<T>(*member, Wire());
    } catch (const std::exception& error) {
        throw BadArguments("The argument '" + std::string(name) + "' could not be read: " + error.what());
    }
}

template <class T> std::string Out(const T& value) {
    return vt::json::Serialize(value, Wire());
}

// The answer of an operation whose result is a text that is null when done.
inline std::string Sentence(std::optional<std::string> sentence) {
    return Out(sentence);
}

template <class T> std::vector<T> All(const Session& session, std::string_view kind) {
    std::vector<T> records;
    for (const auto& [key, json] : session.List(kind))
        records.push_back(vt::json::Deserialize<T>(json, Wire()));
    return records;
}

// The records of a kind kept under one owner, whose keys are the owner's key, ":" and their own.
template <class T> std::vector<T> AllUnder(const Session& session, std::string_view kind, std::string_view owner) {
    std::vector<T> records;
    const auto prefix = std::string(owner) + ":";
    for (const auto& [key, json] : session.List(kind))
        if (key.starts_with(prefix)) records.push_back(vt::json::Deserialize<T>(json, Wire()));
    return records;
}

// The organisations that are customers.
inline std::vector<Vantrel::Ziverur::Application::OrganizationSummary> Customers(const Session& session) {
    using namespace Vantrel::Ziverur::Application;
    std::vector<OrganizationSummary> customers;
    for (auto& organization : All<OrganizationSummary>(session, "organization"))
        if (std::ranges::find(organization.Roles, OrganizationRole::Customer) != organization.Roles.end())
            customers.push_back(std::move(organization));
    return customers;
}

template <class T> std::optional<T> One(const Session& session, std::string_view kind, std::string_view key) {
    auto json = session.Get(kind, key);
    if (!json) return std::nullopt;
    return vt::json::Deserialize<T>(*json, Wire());
}

template <class T> void Keep(Session& session, std::string_view kind, std::string_view key, const T& record) {
    session.Put(kind, key, Out(record));
}

template <class T> std::map<std::string, T, std::less<>> ById(const Session& session, std::string_view kind) {
    std::map<std::string, T, std::less<>> byKey;
    for (const auto& [key, json] : session.List(kind))
        byKey.emplace(key, vt::json::Deserialize<T>(json, Wire()));
    return byKey;
}

template <class Map> auto Find(const Map& map, std::string_view key) -> std::optional<typename Map::mapped_type> {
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
inline vt::DateTimeOffset Stamp(const ZiverurRelay::Clock& clock, const std::optional<vt::DateTimeOffset>& prior) {
    auto now = clock();
    if (prior && now <= *prior) now = prior->AddTicks(1);
    return now;
}

// A line key that lists in order: the owner's key, ":" and the number zero-padded to four digits.
inline std::string LineKey(std::string_view owner, int32_t seq) {
    auto number = std::to_string(seq);
    return std::string(owner) + ":" + std::string(number.size() < 4 ? 4 - number.size() : 0, '0') + number;
}

} // namespace Carrowen::Install::Relay
