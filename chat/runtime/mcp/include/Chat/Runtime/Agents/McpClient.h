#pragma once

// A Model Context Protocol client over a child process: JSON-RPC 2.0, one object a line on the
// child's standard input and output. Calls carry their own ids, so any number may be under way at
// once over the one process; each has a time limit, and a caller's cancellation withdraws it. What the
// child writes on its standard error is kept only as the last lines, for the message when it ends.
// The child inherits only the variables it needs to run: PATH, HOME, LANG and the LC_* ones, and those
// its command names; the program's keys, tokens and connection strings stay with the program, whatever
// they are called.

#include "vt/cancellation.h"
#include "vt/json.h"
#include "vt/task.h"
#include "vt/timespan.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Vantrel::Chat {

struct McpServerCommand {
    // The server's name in messages.
    std::string Name;
    std::string FileName;
    std::vector<std::string> Arguments;
    std::string WorkingDirectory;
    // Further variables of this environment the server is given (exact names), beyond the ones every
    // child gets.
    std::vector<std::string> Variables;
};

struct McpTool {
    std::string Name;
    std::string Description;
    vt::json::Value InputSchema = vt::json::Value::Object();
    bool ReadOnlyHint = false;
    bool DestructiveHint = false;
};

// One block of a tool's result: text, or an image (or other data) with its media type. Data holds the
// bytes as the server sent them: a string's own bytes (usually Base64 text), or an array's numbers.
struct McpContent {
    std::string Type;
    std::optional<std::string> Text;
    std::vector<uint8_t> Data;
    std::string MimeType;
};

struct McpToolResult {
    bool IsError = false;
    std::vector<McpContent> Content;
};

class McpClient {
public:
    struct Connection;

    // Starts the server and completes the initialisation handshake. A server that cannot start, that
    // ends or answers with an error during the handshake fails the connection, and the child is ended.
    static vt::Task<std::shared_ptr<McpClient>>
    ConnectAsync(McpServerCommand command, vt::TimeSpan callTimeout, vt::CancellationToken cancellation = {});
    ~McpClient();
    McpClient(const McpClient&) = delete;
    McpClient& operator=(const McpClient&) = delete;

    // The name the server gave itself when the connection was made (empty when it gave none).
    const std::string& ServerName() const noexcept { return m_serverName; }

    // Every page of the server's tool list.
    vt::Task<std::vector<McpTool>> ListToolsAsync(vt::CancellationToken cancellation = {});
    // A JSON-RPC error fails with InvalidOperationException naming the server and its message; a
    // result marked as an error is returned as such. No answer in time: TimeoutException. The server
    // gone: IOException.
    vt::Task<McpToolResult> CallToolAsync(std::string name, vt::json::Value arguments,
                                          vt::CancellationToken cancellation = {});
    // Closes the server's input, gives it a moment to leave, then ends it and whatever it started.
    vt::Task<> DisposeAsync();

    // Whether a child inherits a variable of this environment, by its exact name: PATH, HOME, LANG, the
    // locale categories the C library reads (LC_ALL, LC_CTYPE, LC_TIME and the others; no other LC_
    // name), the names given and those of a family a prefix given opens (a name longer than the prefix;
    // the prefix alone is no variable of it). The child gets only entries written NAME=value with such a
    // name, the first of a repeated one (the process start applies the rule), so an entry without "="
    // or a name in other letters never reaches it.
    static std::function<bool(std::string_view)> InheritedVariables(std::vector<std::string> names,
                                                                    std::vector<std::string> prefixes = {});
    // The variables of this environment that a child started for this command does not inherit: all but
    // PATH, HOME, LANG, the locale categories and the names the command lists (an entry without "=" named by all of it).
    static std::vector<std::string> WithheldVariables(const McpServerCommand& command);
    // The same for any child: all but PATH, HOME, LANG, the locale categories, the names given and those
    // of the families the prefixes given open.
    static std::vector<std::string> WithheldVariables(const std::vector<std::string>& names,
                                                      const std::vector<std::string>& prefixes = {});

private:
    explicit McpClient(std::shared_ptr<Connection> connection);

    std::shared_ptr<Connection> m_connection;
    std::string m_serverName;
};

} // namespace Vantrel::Chat
