#pragma once

// One page of a chat list as the install answers it: at most the page size of records, in key order,
// and the continuation that asks for the next page (none after the last). A page starts after the
// continuation it was asked with, so a record never comes twice in one listing; one added or changed
// between pages comes on a later page when its key is after the continuation, else in the next listing.

#include "Chat/Data/Storage/AgentRunData.h"
#include "Chat/Data/Storage/ChatAgentData.h"
#include "Chat/Data/Storage/ChatProjectData.h"
#include "Chat/Data/Storage/ChatScheduleData.h"
#include "Chat/Data/Storage/ChatSessionData.h"
#include "Chat/Data/Storage/ChatTombstone.h"
#include "Chat/Data/Storage/RunnerData.h"
#include "Chat/Data/Storage/WorkflowData.h"

#include "vt/collections.h"
#include "vt/record.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Vantrel::Chat::Storage {

template <class T> struct ChatPage {
    vt::ReadOnlyList<T> Items = vt::ReadOnlyList<T>::Empty();
    // Sent back as it is to ask for the next page; none when this page is the last.
    std::optional<std::string> Continuation;
};

// The page size a list is read in when the caller names none, and the most one page holds.
inline constexpr int32_t DefaultChatPageSize = 200;
inline constexpr int32_t MaxChatPageSize = 1000;

#define CARROWEN_CHAT_PAGE_RECORD(T)                                                                         \
    VT_RECORD(ChatPage<T>, "Vantrel.Chat.Storage.ChatPage`1[[Vantrel.Chat.Storage." #T "]]",                \
              (Items, Continuation), ())
CARROWEN_CHAT_PAGE_RECORD(ChatSessionHeader)
CARROWEN_CHAT_PAGE_RECORD(ChatProjectData)
CARROWEN_CHAT_PAGE_RECORD(ChatAgentData)
CARROWEN_CHAT_PAGE_RECORD(RunnerData)
CARROWEN_CHAT_PAGE_RECORD(ChatScheduleData)
CARROWEN_CHAT_PAGE_RECORD(WorkflowData)
CARROWEN_CHAT_PAGE_RECORD(AgentRunData)
CARROWEN_CHAT_PAGE_RECORD(ChatTombstone)
#undef CARROWEN_CHAT_PAGE_RECORD

} // namespace Vantrel::Chat::Storage
