#pragma once

// One module's group of agent tools: what each tool is, its risk label, and the question it asks before
// each call when it changes data or starts work.

#include "Chat/Runtime/Agents/ToolFunction.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat {

struct AgentToolDescriptor {
    std::string Name;
    std::string Description;
    // "read-only" marks a tool that changes nothing; only that exact label counts as read-only.
    std::string Risk;
    std::shared_ptr<const ToolFunction> Implementation;
    std::optional<std::string> ApprovalQuestion;
    bool DefaultEnabled = false;
    // A call cannot be undone or reaches outside; see AgentTool::Destructive.
    bool Destructive = false;
};

class IAgentToolSource {
public:
    static constexpr std::string_view FullName = "Vantrel.Agents.IAgentToolSource";
    virtual ~IAgentToolSource() = default;
    virtual std::string ModuleId() const = 0;
    // A short phrase of what the tools reach, shown to the user.
    virtual std::string Scope() const = 0;
    virtual bool Available() const = 0;
    // Read more than once: a source builds its list once and keeps it.
    virtual const std::vector<AgentToolDescriptor>& Tools() const = 0;
};

} // namespace Vantrel::Chat
