#pragma once

// What the chat screens read of the tools that modules contribute: one grant row per module tool and
// one row per module that takes part.

#include "Chat/Data/ChatToolPolicy.h"

#include <string_view>

namespace Vantrel::Chat {

class IAgentToolCatalog {
public:
    static constexpr std::string_view FullName = "Vantrel.Chat.IAgentToolCatalog";

    virtual ~IAgentToolCatalog() = default;

    virtual const Grants& ContributedGrants() const = 0;
    virtual const vt::ReadOnlyList<ChatToolModule>& Modules() const = 0;
};

} // namespace Vantrel::Chat
