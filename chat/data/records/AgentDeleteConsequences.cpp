/*
 * Writes the texts that tell the user what deleting an agent does, and joins the parts of a system
 * prompt. For only reads the sessions and projects it is given and changes nothing. Its lines come
 * in a fixed order: the chats that used the agent, the projects that have it as default, if there
 * are any, and last the loss of its instructions and grants.
 */
#include "Chat/Data/Storage/AgentDeleteConsequences.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Chat::Storage {

AgentDeleteFacts AgentDeleteConsequences::For(std::string_view agentId,
                                              const std::vector<ChatSessionHeader>& sessions,
                                              const std::vector<ChatProjectData>& projects) {
    // Counts sessions, not mentions: a chat that lists the agent twice still counts once.
    const auto count = std::ranges::count_if(sessions, [&](const ChatSessionHeader& header) {
        return std::ranges::find(header.AgentIds, agentId) != header.AgentIds.end();
    });
    std::vector<std::string> defaults;
    for (const auto& project : projects)
        if (project.DefaultAgentId == agentId) defaults.push_back(project.Name);
    std::vector<std::string> lines;
    if (count > 0)
        lines.push_back(
            "At least " + std::to_string(count) + " " + (count == 1 ? "chat" : "chats") +
            " used it. Their transcripts are untouched \u2014 the agent is marked deleted and they fall "
            "back to the plain model on the next turn.");
    else
        lines.push_back(
            "No chats are recorded as having used it \u2014 chats from before agents were recorded do "
            "not count here, so this may be incomplete.");
    // Left out when no project has the agent as its default, so Join gets at least one name here.
    if (!defaults.empty())
        lines.push_back("It is the default agent in " + Join(defaults) + ". " +
                        (defaults.size() > 1 ? "Those projects'" : "That project's") +
                        " new chats start with no agent until you set another.");
    lines.push_back("Its instructions and grants are not recoverable.");
    return AgentDeleteFacts{
        .Lead =
            "The agent record is deleted on this machine and a tombstone syncs, so it goes on the Zozir too.",
        .Lines = vt::ReadOnlyList<std::string>(std::move(lines))};
}

// Puts " and " before the last name and commas between the others: A, B, C gives "A, B and C", and
// two names give "A and B".
std::string AgentDeleteConsequences::Join(const std::vector<std::string>& names) {
    if (names.empty()) return {};
    std::string joined = names.front();
    for (size_t i = 1; i < names.size(); ++i)
        joined += (i + 1 == names.size() ? " and " : ", ") + names[i];
    return joined;
}

// The order is fixed: system prompt, project memory, then the agent's instructions.
std::string SystemPromptComposition::Compose(const std::optional<std::string>& systemPrompt,
                                             const std::optional<std::string>& projectMemory,
                                             const std::optional<std::string>& instructions) {
    std::string composed;
    for (const auto* part : {&systemPrompt, &projectMemory, &instructions}) {
        if (!*part || vt::text::Trim(**part).empty()) continue;
        if (!composed.empty()) composed += "\n\n";
        composed += **part;
    }
    return composed;
}

} // namespace Vantrel::Chat::Storage
