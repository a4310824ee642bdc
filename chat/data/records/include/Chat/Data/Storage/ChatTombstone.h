#pragma once

// A deletion marker: what was deleted and when, so that two copies of the chat store agree on it. Two
// tombstones of one Key speak of the same record.

#include "vt/datetime.h"
#include "vt/record.h"

#include <string>

namespace Vantrel::Chat::Storage {

struct ChatTombstone {
    // "session", "project", "agent", "runner" or "workflow".
    std::string Kind;
    std::string Id;
    vt::DateTime DeletedUtc;

    // Kind + ":" + Id; written to JSON, ignored when read.
    std::string Key() const { return Kind + ":" + Id; }
};
VT_RECORD(ChatTombstone, "Vantrel.Chat.Storage.ChatTombstone", (Kind, Id, DeletedUtc), (Key))

} // namespace Vantrel::Chat::Storage
