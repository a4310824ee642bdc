#pragma once

// The install's side of the chat store port: the records of every chat client kept in the install's
// store as their wire JSON, one kind per record type and user (the caller's token subject), keyed by
// id. No user lists, loads, changes or deletes another's sessions, projects, agents, runners,
// schedules, workflows, runs, tombstones or settings.

#include "Install/InstallStore.h"
#include "Install/RelayDispatch.h"

#include "Chat/Storage/ChatRelayJsonOptions.h"

#include "vt/json_bind.h"

#include <string>
#include <string_view>

namespace Vantrel::Install::Relay {

// The kinds of chat records, each kept per user (UserKind), keyed by the record's id.
namespace ChatKinds {
inline constexpr std::string_view Session = "chat.session";
// A session's list entry is kept beside it, so a list never reads whole transcripts.
inline constexpr std::string_view Header = "chat.sessionHeader";
inline constexpr std::string_view Settings = "chat.settings";
inline constexpr std::string_view Project = "chat.project";
inline constexpr std::string_view Agent = "chat.agent";
inline constexpr std::string_view Runner = "chat.runner";
inline constexpr std::string_view Schedule = "chat.schedule";
inline constexpr std::string_view Workflow = "chat.workflow";
inline constexpr std::string_view Run = "chat.run";
inline constexpr std::string_view Tombstone = "chat.tombstone";
} // namespace ChatKinds

// The kind under which a user's records of a kind are kept.
std::string UserKind(std::string_view kind, std::string_view subject);

// A chat record as the store keeps it: its wire JSON.
template <class T> std::string ChatWire(const T& record) {
    return vt::json::Serialize(record, Vantrel::Chat::Storage::ChatRelayJsonOptions());
}

// The store step that gives the chat records of a store made before they were kept per user to one
// user (the install's first account, whose demo they were).
void OwnChatRecords(InstallStore::Session& session, const std::string& owner);

// Adds the chat store's operations to the dispatch.
void ServeChatStorePort(InstallStore& store, RelayDispatch& dispatch);

} // namespace Vantrel::Install::Relay
