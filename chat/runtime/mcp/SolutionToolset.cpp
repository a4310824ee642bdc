/*
 * Offers the tools of a solution server to the agent as callable functions. ConnectAsync starts
 * the server through McpClient, calls describe_solution to learn whether the solution opened, then
 * wraps each listed tool in a ToolFunction with its approval question and risk. A call made by the
 * model passes through that wrapper to the server, and the answer is turned into text and image
 * parts. RenderFormAsync takes a shorter way and returns only the image bytes. The wrappers share
 * the client with the toolset, so disposing of the toolset ends the server for them too.
 */
#include "Chat/Runtime/Agents/SolutionToolset.h"

#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/io.h"

#include <algorithm>
#include <cctype>

#include <unistd.h>

namespace Vantrel::Chat {

using vt::json::JsonValueKind;
using vt::json::Value;

namespace {

bool EndsWithIgnoringCase(const std::string& text, std::string_view ending) {
    // Needed before the subtraction below, which would otherwise point before the start of a
    // shorter text.
    if (text.size() < ending.size()) return false;
    return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char a, char b) {
                          // The cast matters for bytes above 127: where char is signed they are
                          // negative, and tolower is undefined for such values.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// Only the top level of the schema is read. Properties "path" and "width" with required ["path"]
// give a required path and an optional width. A required name that has no property is ignored, and
// a type that is not a single string leaves the default "string".
std::vector<ToolParameter> ParametersOf(const Value& schema) {
    std::vector<ToolParameter> parameters;
    const Value* properties = schema.TryGetProperty("properties");
    if (!properties || properties->ValueKind() != JsonValueKind::Object) return parameters;
    std::vector<std::string> required;
    if (const Value* list = schema.TryGetProperty("required");
        list && list->ValueKind() == JsonValueKind::Array)
        for (const auto& name : list->EnumerateArray())
            if (name.ValueKind() == JsonValueKind::String) required.push_back(name.GetString());
    for (const auto& member : properties->EnumerateObject()) {
        ToolParameter parameter{.Name = member.Name, .Required = false};
        if (member.Value.ValueKind() == JsonValueKind::Object) {
            if (const Value* type = member.Value.TryGetProperty("type");
                type && type->ValueKind() == JsonValueKind::String)
                parameter.Type = type->GetString();
            if (const Value* text = member.Value.TryGetProperty("description");
                text && text->ValueKind() == JsonValueKind::String)
                parameter.Description = text->GetString();
        }
        parameter.Required = std::find(required.begin(), required.end(), member.Name) != required.end();
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

// The server's text and images as the tool's output: the model reads the text, the user sees the image.
ToolOutput OutputOf(const McpToolResult& result) {
    std::vector<ToolContentPart> parts;
    for (const auto& block : result.Content) {
        if (block.Type == "text" && block.Text) {
            parts.push_back({.Text = (result.IsError && parts.empty() ? "ERROR: " : "") + *block.Text});
        } else if (block.Type == "image") {
            parts.push_back({.Data = SolutionToolset::ImageBytes(block),
                             .MediaType = block.MimeType.empty() ? "image/png" : block.MimeType});
        }
    }
    // Blocks of other types are dropped above, so the list can be empty even if the server sent
    // something. One part is added then, and the model gets an output in either case.
    if (parts.empty())
        parts.push_back({.Text = result.IsError ? "ERROR: the tool failed without a message." : ""});
    return ToolOutput::FromParts(std::move(parts));
}

} // namespace

SolutionToolset::SolutionToolset(std::shared_ptr<McpClient> client, std::vector<AgentTool> tools,
                                 std::string solution)
    : m_client(std::move(client)), m_tools(std::move(tools)), m_solution(std::move(solution)) {}

bool SolutionToolset::IsReadOnlyTool(const std::string& serverName, const std::string& name) {
    // Both names must match, so a tool called render_form on another server does not count as
    // read-only. The server's own read-only hint is not consulted.
    return serverName == OwnServerName && (name == "describe_solution" || name == "render_form");
}

std::optional<std::string> SolutionToolset::ApprovalFor(const std::string& name, bool readOnly,
                                                        bool destructive) {
    // No value means that no question is put to the user. This test comes first, so a read-only
    // tool goes unasked even if it is marked destructive.
    if (readOnly) return std::nullopt;
    if (destructive) return "DESTRUCTIVE edit to the solution — allow " + name + "?";
    return "Edit the solution — allow " + name + "?";
}

std::string SolutionToolset::NormalizeFormPath(const std::string& path) {
    // "Customer" becomes "Forms/Customer.form.json", while "Other/Customer" and
    // "Customer.FORM.JSON" are returned as they are.
    if (path.find('/') != std::string::npos || EndsWithIgnoringCase(path, ".form.json")) return path;
    return "Forms/" + path + ".form.json";
}

std::vector<uint8_t> SolutionToolset::ImageBytes(const McpContent& content) {
    const auto& data = content.Data;
    // Base64 is plain ASCII, so a first byte of 0x89 can't belong to it and the data is already
    // the image. Everything else is decoded as Base64.
    if (data.size() > 4 && data[0] == 0x89 && data[1] == 0x50) return data;
    return vt::Convert::FromBase64String(
        std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
}

bool SolutionToolset::RunsItself(const std::string& serverProgram) {
    // Decided before the file is examined, because a .dll needs the dotnet host even when its
    // execute bit is set.
    if (EndsWithIgnoringCase(serverProgram, ".dll")) return false;
    // The path is taken as given, without a search through PATH. Execute access is also granted on
    // a folder that may be entered, hence the second test.
    return ::access(serverProgram.c_str(), X_OK) == 0 && vt::File::Exists(serverProgram);
}

vt::Task<std::shared_ptr<SolutionToolset>> SolutionToolset::ConnectAsync(std::string serverProgram,
                                                                         std::string solutionPath,
                                                                         vt::CancellationToken cancellation,
                                                                         vt::TimeSpan callTimeout) {
    McpServerCommand command;
    command.Name = "vantrel-mcp";
    // Where the .NET runtime is installed, when it is not in its usual place.
    command.Variables = {std::string("DOTNET_ROOT")};
    if (RunsItself(serverProgram)) {
        command.FileName = serverProgram;
        command.Arguments = {std::string("--solution"), solutionPath};
    } else {
        command.FileName = "dotnet";
        command.Arguments = {serverProgram, std::string("--solution"), solutionPath};
    }
    auto client = co_await McpClient::ConnectAsync(std::move(command), callTimeout, cancellation);
    std::optional<std::string> refusal;
    Value none = Value::Object();
    // The description itself is not kept; the call shows whether the solution opened before any
    // tool is offered.
    auto described = co_await client->CallToolAsync("describe_solution", std::move(none), cancellation);
    if (described.IsError) {
        std::string text;
        for (const auto& block : described.Content) {
            if (block.Type != "text" || !block.Text) continue;
            if (!text.empty()) text += " ";
            text += *block.Text;
        }
        refusal = "vantrel-mcp did not open '" + solutionPath + "': " + text + " " +
                  "(pass the .solution.json file, not the folder)";
    }
    if (refusal) {
        // Awaited before the throw, so the server gets its moment to leave and is gone when the
        // caller sees the failure.
        co_await client->DisposeAsync();
        throw vt::InvalidOperationException(*refusal);
    }
    std::vector<AgentTool> tools;
    for (const auto& listed : co_await client->ListToolsAsync(cancellation)) {
        // Left out of the agent's tools; the server was given its solution on the command line
        // above.
        if (listed.Name == "open_solution") continue;
        auto name = listed.Name;
        auto function = std::make_shared<ToolFunction>(
            listed.Name, listed.Description, ParametersOf(listed.InputSchema),
            [client, name](const Value& arguments, vt::CancellationToken token) -> vt::Task<ToolOutput> {
                // The inner lambda captures nothing and takes all it needs by value, because a
                // coroutine copies its parameters into its own frame but not a lambda's captures.
                // The call thus stays valid if the outer function object or the caller's arguments
                // go away while it is suspended.
                return [](std::shared_ptr<McpClient> server, std::string tool, Value given,
                          vt::CancellationToken stop) -> vt::Task<ToolOutput> {
                    co_return OutputOf(co_await server->CallToolAsync(tool, std::move(given), stop));
                }(client, name, arguments, token);
            });
        const bool readOnly = IsReadOnlyTool(client->ServerName(), listed.Name);
        AgentTool tool =
            AgentTool::FromFunction(function, ApprovalFor(listed.Name, readOnly, listed.DestructiveHint));
        tool.Risk = readOnly ? "read-only" : "rw";
        // A read-only tool is not flagged as destructive, whatever the server's hint says, which
        // agrees with ApprovalFor.
        tool.Destructive = !readOnly && listed.DestructiveHint;
        tools.push_back(std::move(tool));
    }
    co_return std::shared_ptr<SolutionToolset>(new SolutionToolset(client, std::move(tools), solutionPath));
}

vt::Task<std::optional<std::vector<uint8_t>>>
SolutionToolset::RenderFormAsync(std::string formPath, vt::CancellationToken cancellation) {
    auto client = m_client;
    Value arguments = Value::Object().Add("path", Value::String(NormalizeFormPath(formPath)));
    auto result = co_await client->CallToolAsync("render_form", std::move(arguments), cancellation);
    // The first image wins. A result without one gives no value, and that includes an error
    // result, whose text is not passed on; a refused or timed-out call throws instead.
    for (const auto& block : result.Content)
        if (block.Type == "image") co_return ImageBytes(block);
    co_return std::nullopt;
}

vt::Task<> SolutionToolset::DisposeAsync() {
    auto client = m_client;
    co_await client->DisposeAsync();
}

} // namespace Vantrel::Chat
