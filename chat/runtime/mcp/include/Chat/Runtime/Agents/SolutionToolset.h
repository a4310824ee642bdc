#pragma once

// The solution tool server: a separate program that opens one solution and offers tools over it
// (describe it, render a form, edit). It runs as a child process spoken to over MCP; its tools become
// agent tools that ask first unless this program knows them to be read-only (describing the solution
// and rendering a form, when the server is this program's own, vantrel-mcp; another server's tools of
// those names ask like any other). The server's own annotations are its claims: one marking a tool
// read-only changes nothing, one marking it destructive makes the question say so, and no automatic
// approval lets such an edit through.

#include "Chat/Runtime/Agents/AgentTool.h"
#include "Chat/Runtime/Agents/McpClient.h"

#include "vt/cancellation.h"
#include "vt/task.h"
#include "vt/timespan.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat {

class SolutionToolset {
public:
    // Runs `dotnet <server> --solution <solution>` (a server that is an executable file of its own, not
    // a .dll, runs as `<server> --solution <solution>`) and checks that the server opened the solution;
    // when it did not, ends it and fails with InvalidOperationException saying what the server said.
    static vt::Task<std::shared_ptr<SolutionToolset>>
    ConnectAsync(std::string serverProgram, std::string solutionPath, vt::CancellationToken cancellation = {},
                 vt::TimeSpan callTimeout = vt::TimeSpan::FromMinutes(5));

    // The server's tools in its order, without open_solution.
    const std::vector<AgentTool>& Tools() const { return m_tools; }
    const std::string& Solution() const { return m_solution; }

    // The rendered form's PNG bytes; nothing when the server returned no image.
    vt::Task<std::optional<std::vector<uint8_t>>> RenderFormAsync(std::string formPath,
                                                                  vt::CancellationToken cancellation = {});
    vt::Task<> DisposeAsync();

    // True for an executable file whose name does not end in ".dll": it is started as it stands.
    static bool RunsItself(const std::string& serverProgram);
    // The name this program's own tool server gives itself when a connection is made.
    static constexpr std::string_view OwnServerName = "vantrel-mcp";
    // The tools of this program's own server (known by the name it gives itself) that this program
    // declares read-only, whatever the server says of them; no tool of another server is.
    static bool IsReadOnlyTool(const std::string& serverName, const std::string& name);
    // No question for a tool declared read-only; otherwise the edit's question, DESTRUCTIVE when the
    // server marks the tool so.
    static std::optional<std::string> ApprovalFor(const std::string& name, bool readOnly, bool destructive);
    // A bare form name becomes Forms/<name>.form.json; a path, or a name already ending so, stays.
    static std::string NormalizeFormPath(const std::string& path);
    // An image block's bytes: raw PNG as it stands, anything else read as Base64 (FormatException when
    // it is not).
    static std::vector<uint8_t> ImageBytes(const McpContent& content);

private:
    SolutionToolset(std::shared_ptr<McpClient> client, std::vector<AgentTool> tools, std::string solution);

    std::shared_ptr<McpClient> m_client;
    std::vector<AgentTool> m_tools;
    std::string m_solution;
};

} // namespace Vantrel::Chat
