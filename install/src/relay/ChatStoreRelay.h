#pragma once

// The install's side of the chat store port: the records of every chat client kept in the install's
// store as their wire JSON, one kind per record type and user (the caller's token subject), keyed by
// id. No user lists, loads, changes or deletes another's sessions, projects, agents, runners,
// schedules, workflows, runs, tombstones or settings.

#include "Install/InstallStore.h"
#include "Install/RelayDispatch.h"

#include <string>
#include <string_view>

namespace Carrowen::Install::Relay {

// The store step at which chat records became each user's.
constexpr int32_t ChatOwnersVersion = 15;

// The kind under which a user's records of a kind are kept.
std::string UserKind(std::string_view kind, std::string_view subject);

// The step that gives the chat records of a store made before they were kept per user to one user
// (the install's first account, whose demo they were).
InstallStore::Upgrade ChatRecordsOwnedBy(std::string owner);

// Adds the chat store's operations to the dispatch.
void ServeChatStorePort(InstallStore& store, RelayDispatch& dispatch);

} // namespace Carrowen::Install::Relay
