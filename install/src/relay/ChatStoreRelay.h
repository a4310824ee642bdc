#pragma once

// The install's side of the chat store port: the records of every chat client kept in the install's
// store as their wire JSON, one kind per record type, keyed by id.

#include "Install/InstallStore.h"
#include "Install/RelayDispatch.h"

namespace Carrowen::Install::Relay {

// Adds the chat store's operations to the dispatch.
void ServeChatStorePort(InstallStore& store, RelayDispatch& dispatch);

} // namespace Carrowen::Install::Relay
