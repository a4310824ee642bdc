#pragma once

// The outside tool programs the chat app starts: the MCP tool server, which opens the solution named by
// "--solution <path>" and offers its tools, and the simulation harness, whose tools agents get when it is
// present. Both are found by the build-output search from the program's folder; the variable
// VANTREL_MCP_DLL names the tool server instead (on Linux it may name the server's executable itself).

#include "Chat/Runtime/Agents/ToolBuildSearch.h"

#include "vt/collections.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat::Composition {

struct ToolDiscovery {
    static constexpr std::string_view ServerVariable = "VANTREL_MCP_DLL";
    static constexpr std::string_view ServerFolder = "designer/tools/VantrelMcp";
    static constexpr std::string_view ServerFile = "vantrel-mcp.dll";

    // The tool server's program: the variable's value unchanged when it is set, else the search's.
    std::optional<std::string> Server;
    std::optional<ToolBuild> Harness;

    static constexpr std::string_view CannotFindServer = "vantrel-chat: cannot find vantrel-mcp.dll \u2014 set $VANTREL_MCP_DLL.";

    // The search, and the variable's value (none: unset); the tool server is looked for only for a
    // solution.
    static ToolDiscovery Find(const std::string& baseFolder, const std::optional<std::string>& serverVariable,
                              bool forSolution = true);
    static std::optional<std::string> FindMcpDll(const std::string& baseFolder);
    // The diagnostic lines of what was not found: the tool server when a solution asked for it, and the
    // harness, whose simulation tools are then off.
    std::vector<std::string> MissingLines(bool forSolution) const;

    // The path after the first "--solution"; none when it is absent or the last argument.
    static std::optional<std::string> SolutionArgument(const vt::ReadOnlyList<std::string>& args);
    // The model of a solution session: the first whose name holds "gemma" (case-sensitive), else the
    // first, else empty.
    static std::string SolutionModel(const std::vector<std::string>& models);
    // "Vantrel Chat", or "Vantrel Chat — " and the solution file's name.
    static std::string TitleFor(const std::optional<std::string>& solutionPath);
};

} // namespace Vantrel::Chat::Composition
