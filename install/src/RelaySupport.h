#pragma once

// What the relay's handlers share: reading a call's arguments, writing answers in the module's wire
// form, reading and keeping records in the store, and stamping a saved record's ChangedAt.

#include "Carrowen/Install/InstallStore.h"
#include "Carrowen/Install/ZiverurRelay.h"

#include "Vantrel/Ziverur/Application/ZiverurRelayJson.h"

#include "vt/json_bind.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Carrowen::Install {

using Session = InstallStore::Session;

// A call whose arguments cannot be read.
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

template <class T> std::vector<T> All(const Session& session, std::string_view kind) {
    std::vector<T> records;
    for (const auto& [key, json] : session.List(kind))
        records.push_back(vt::json::Deserialize<T>(json, Wire()));
    return records;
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

template <class Map>
auto Find(const Map& map, std::string_view key) -> std::optional<typename Map::mapped_type> {
    auto found = map.find(key);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

inline constexpr std::string_view StaleSentence =
    "Someone else changed this {} after you opened it; reopen it to see their change, then make yours again.";

inline std::string Stale(std::string_view what) {
    std::string sentence(StaleSentence);
    sentence.replace(sentence.find("{}"), 2, what);
    return sentence;
}

// The next ChangedAt of a record: now, or just after the one it had when the clock has not moved on.
inline vt::DateTimeOffset Stamp(const ZiverurRelay::Clock& clock,
                                const std::optional<vt::DateTimeOffset>& prior) {
    auto now = clock();
    if (prior && now <= *prior) now = prior->AddTicks(1);
    return now;
}

} // namespace Carrowen::Install
