/*
 * Builds the short texts an agent's row shows, and the notice for an agent losing its last
 * project. RowOf passes the stored agent's fields through Summary, Meta and Scope and collects the
 * results in one row. Everything is computed from the arguments and the tool policy, with nothing
 * cached.
 */
#include "Chat/Workspace/Presentation/ChatAgentsPage.h"

#include "vt/text.h"

#include <algorithm>

namespace Vantrel::Chat::Presentation {

namespace {

constexpr int32_t SummaryLimit = 110;

} // namespace

std::string AgentCardText::Summary(const std::string& instructions) {
    if (vt::text::IsNullOrWhiteSpace(instructions)) return {};
    // Splitting and joining folds line breaks and runs of white space into single spaces, so the
    // limit applies to the text as shown.
    const auto pieces = vt::text::SplitWhiteSpace(
        instructions, vt::StringSplitOptions::RemoveEmptyEntries | vt::StringSplitOptions::TrimEntries);
    const std::string line = vt::text::Join(" ", pieces);
    if (vt::text::Utf16Length(line) <= SummaryLimit) return line;
    const std::string head = vt::text::Utf16Left(line, SummaryLimit);
    const size_t space = head.rfind(' ');
    // One unit is left for the ellipsis: without a space to break at, 109 units plus the ellipsis
    // make 110.
    int32_t cut = SummaryLimit - 1;
    // rfind gives a byte offset, but Utf16Left counts UTF-16 units, so the offset is converted;
    // otherwise text with non-ASCII letters would be cut too late. A last space at unit 104 keeps
    // 104 units before the ellipsis.
    if (space != std::string::npos && space != 0) cut = vt::text::Utf8ToUtf16Index(head, space);
    return vt::text::TrimEnd(vt::text::Utf16Left(line, cut)) + "\u2026";
}

std::string AgentCardText::Scope(int32_t tickedProjects) {
    if (tickedProjects <= 0) return "global";
    if (tickedProjects == 1) return "1 project";
    return std::to_string(tickedProjects) + " projects";
}

std::string AgentCardText::Meta(const std::string& model, const Names& toolGrants, bool solutionTools,
                                bool folderTools, const Grants& contributed) {
    const Grants extra = contributed.IsNull() ? Grants::Empty() : contributed;
    std::vector<std::string> catalogue;
    for (const auto& grant : ChatToolPolicy::Catalog())
        catalogue.push_back(grant.Name);
    for (const auto& grant : extra)
        catalogue.push_back(grant.Name);
    // Null and empty differ: null grants stand for the default set, while an empty list means the
    // agent holds no tools.
    const Names held = toolGrants.IsNull() ? ChatToolPolicy::DefaultEnabledWith(extra) : toolGrants;
    std::vector<std::string> counted;
    // A held name counts once, and only if the catalogue has it, so stale or repeated names don't
    // raise the number.
    for (const auto& name : held)
        if (std::find(catalogue.begin(), catalogue.end(), name) != catalogue.end() && std::find(counted.begin(), counted.end(), name) == counted.end())
            counted.push_back(name);
    // all_of is true for an empty list, so the emptiness test keeps an agent without tools from
    // being labelled read-only.
    const bool readOnly = !counted.empty() && std::all_of(counted.begin(), counted.end(), [&](const std::string& n) {
        return ChatToolPolicy::IsReadOnly(n, extra);
    });

    std::vector<std::string> parts;
    parts.push_back(vt::text::IsNullOrWhiteSpace(model) ? std::string("session model") : vt::text::Trim(model));
    const std::string n = std::to_string(counted.size());
    // The total appears only when some counted tool is not read-only. With 12 in the catalogue,
    // three read-only tools give "3 tools", but three including a writing one give "3 of 12
    // tools".
    if (readOnly || counted.empty())
        parts.push_back(n + (counted.size() == 1 ? " tool" : " tools"));
    else
        parts.push_back(n + " of " + std::to_string(catalogue.size()) + " tools");
    if (readOnly) parts.push_back("read-only");
    if (solutionTools && folderTools)
        parts.push_back("solution + folders");
    else if (solutionTools)
        parts.push_back("solution");
    else if (folderTools)
        parts.push_back("folders");
    return vt::text::Join(" \u00b7 ", parts);
}

ChatAgentRow AgentCardText::RowOf(const Storage::ChatAgentData& agent, const Grants& contributed) {
    // A null project list counts as zero, which Scope shows as "global".
    const auto projects = agent.ProjectIds.IsNull() ? 0 : static_cast<int32_t>(agent.ProjectIds.size());
    return {agent.Id,
            agent.Name,
            Summary(agent.Instructions),
            Meta(agent.Model, agent.ToolGrants, agent.SolutionTools, agent.FolderTools, contributed),
            Scope(projects),
            agent.Enabled};
}

std::string ChatAgentNotice::RemoveLastProjectText(const std::string& agentName, const Names& lostGrants) {
    const Names lost = lostGrants.IsNull() ? Names::Empty() : lostGrants;
    return agentName + " becomes available everywhere, and a global agent may hold only read-only tools.\n\n"
                       "Revoked on save: " +
           vt::text::Join(", ", lost);
}

} // namespace Vantrel::Chat::Presentation
