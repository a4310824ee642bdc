#pragma once

// The install's side of the chat store port: the records of every chat client kept in the install's
// store as their wire JSON, one kind per record type and user (the caller's token subject), keyed by
// id. No user lists, loads, changes or deletes another's sessions, projects, agents, runners,
// schedules, workflows, runs, tombstones or settings.

#include "Install/BoundedServer.h"
#include "Install/InstallStore.h"
#include "Install/RelayDispatch.h"

#include "Chat/Data/Storage/ChatRelayJsonOptions.h"

#include "relay/StoreKind.h"

#include "vt/json_bind.h"

#include <string>
#include <string_view>

namespace Vantrel::Chat::Storage {
struct AgentRunData;
struct ChatAgentData;
struct ChatProjectData;
struct ChatScheduleData;
struct ChatSessionData;
struct ChatSessionHeader;
struct ChatSettingsData;
struct ChatTombstone;
struct RunnerData;
struct WorkflowData;
} // namespace Vantrel::Chat::Storage

namespace Vantrel::Install::Relay {

// The kinds of chat records, each kept per user (UserKind), keyed by the record's id.
namespace ChatData = Vantrel::Chat::Storage;
template <> inline constexpr std::string_view StoreKind<ChatData::ChatSessionData> = "chat.session";
// A session's list entry is kept beside it, so a list never reads whole transcripts.
template <> inline constexpr std::string_view StoreKind<ChatData::ChatSessionHeader> = "chat.sessionHeader";
template <> inline constexpr std::string_view StoreKind<ChatData::ChatSettingsData> = "chat.settings";
template <> inline constexpr std::string_view StoreKind<ChatData::ChatProjectData> = "chat.project";
template <> inline constexpr std::string_view StoreKind<ChatData::ChatAgentData> = "chat.agent";
template <> inline constexpr std::string_view StoreKind<ChatData::RunnerData> = "chat.runner";
template <> inline constexpr std::string_view StoreKind<ChatData::ChatScheduleData> = "chat.schedule";
template <> inline constexpr std::string_view StoreKind<ChatData::WorkflowData> = "chat.workflow";
template <> inline constexpr std::string_view StoreKind<ChatData::AgentRunData> = "chat.run";
template <> inline constexpr std::string_view StoreKind<ChatData::ChatTombstone> = "chat.tombstone";

// The kind under which a user's records of a kind are kept.
std::string UserKind(std::string_view kind, std::string_view subject);

// A chat record as the store keeps it: its wire JSON.
template <class T> std::string ChatWire(const T& record) {
    return vt::json::Serialize(record, Vantrel::Chat::Storage::ChatRelayJsonOptions());
}

// The store step that gives the chat records of a store made before they were kept per user to one
// user (the install's first account, whose demo they were).
void OwnChatRecords(InstallStore::Session& session, const std::string& owner);

// Adds the chat store's operations to the dispatch. Each user's chat records, of all kinds together, are
// held to the limits' ChatBytesPerUser: a save past it keeps nothing and is refused with a sentence that
// says what to delete.
void ServeChatStorePort(InstallStore& store, RelayDispatch& dispatch, const RequestLimits& limits = {});

} // namespace Vantrel::Install::Relay
