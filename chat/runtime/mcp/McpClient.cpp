/*
 * Starts an MCP server as a child process and matches the JSON-RPC lines it writes to the calls
 * waiting for them. A request registers a waiter under a new id, writes its line and suspends. One
 * loop reads the child's output and hands each line to Dispatch, which completes the waiter with
 * that id, while a second loop keeps the latest error lines. Both loops and the client share one
 * Connection, whose mutex guards the id counter, the waiters, the error lines and the reason for
 * the end. Once that reason is set, new requests fail at once with it.
 */
#include "Chat/Runtime/Agents/McpClient.h"

#include "Chat/Runtime/Agents/ToolArguments.h"

#include "vt/exception.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"
#include "vt/process.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <mutex>
#include <set>

// The C library's own table of NAME=value strings, closed by a null pointer. WithheldVariables
// walks it to see which names a child would miss.
extern char** environ;

namespace Vantrel::Chat {

using vt::json::JsonValueKind;
using vt::json::Value;

namespace {

// When a ninth line arrives the oldest is dropped, so a server that logs for hours costs no more
// memory than one that logs briefly.
constexpr size_t StandardErrorLines = 8;
// What every child needs to find programs and to speak the user's language: the search path, the home
// folder and the locale, by the categories the C library reads (no other LC_ name is one of them).
constexpr std::string_view AlwaysInherited[] = {
    "PATH",       "HOME",         "LANG",           "LC_ALL",           "LC_CTYPE",     "LC_COLLATE",
    "LC_MESSAGES", "LC_MONETARY", "LC_NUMERIC",     "LC_TIME",          "LC_PAPER",     "LC_NAME",
    "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};
constexpr char ProtocolVersion[] = "2025-06-18";

// True only for a JSON true. A null object, a missing member, the string "true" and the number 1
// all read as false.
bool Flag(const Value* object, std::string_view name) {
    if (!object || object->ValueKind() != JsonValueKind::Object) return false;
    const Value* value = object->TryGetProperty(name);
    return value && value->ValueKind() == JsonValueKind::True;
}

// A missing member, one of another type and an empty string all come back as the empty string, so
// a caller can't tell them apart.
std::string StringMember(const Value& object, std::string_view name) {
    const Value* value = object.ValueKind() == JsonValueKind::Object ? object.TryGetProperty(name) : nullptr;
    return value && value->ValueKind() == JsonValueKind::String ? value->GetString() : std::string();
}

// The block must already be known to be an object, since its members are looked up without a
// check; CallToolAsync skips the others.
McpContent ContentOf(const Value& block) {
    McpContent content;
    content.Type = StringMember(block, "type");
    // Text stays unset when the member is absent, which OutputOf tells apart from a text that is
    // present but empty.
    if (const Value* text = block.TryGetProperty("text"); text && text->ValueKind() == JsonValueKind::String)
        content.Text = text->GetString();
    content.MimeType = StringMember(block, "mimeType");
    if (const Value* data = block.TryGetProperty("data")) {
        if (data->ValueKind() == JsonValueKind::String) {
            content.Data.assign(data->GetString().begin(), data->GetString().end());
        } else if (data->ValueKind() == JsonValueKind::Array) {
            for (const auto& byte : data->EnumerateArray()) {
                // A byte is a whole number from 0 to 255. With [137, 80, 256] the third value
                // throws, and the whole tool call fails rather than returning a shortened image.
                auto value = byte.ValueKind() == JsonValueKind::Number ? byte.TryGetInt32() : std::nullopt;
                if (!value || *value < 0 || *value > 255)
                    throw vt::FormatException(
                        "An MCP content block's data holds a value that is not a byte.");
                content.Data.push_back(static_cast<uint8_t>(*value));
            }
        }
    }
    return content;
}

} // namespace

// Held by shared pointer from the client, both reading loops and each running call, so it outlives
// the client for as long as one of them still needs it. The mutex is not recursive: EndedMessage,
// FailAll, SendAsync and Answer take it themselves and must be called without it.
struct McpClient::Connection {
    McpServerCommand command;
    vt::TimeSpan timeout;
    std::shared_ptr<vt::Process> process;
    std::mutex mutex;
    int64_t nextId = 1;
    // An entry means the call is still unanswered. Whoever removes it, be it Dispatch, FailAll or
    // the request itself, settles what happens to the call.
    std::map<int64_t, std::shared_ptr<vt::TaskCompletionSource<Value>>> pending;
    std::deque<std::string> errorLines;
    vt::Task<> errorsRead;
    // Unset while requests may be sent. The first reason recorded stays, and later requests fail
    // with that text.
    std::optional<std::string> ended;

    // With exit code 3 and "no such file" as the last error line, the text is "The MCP server 'x'
    // ended (exit 3): no such file." Without a code or a line, that piece is left out.
    std::string EndedMessage(std::optional<int32_t> exitCode) {
        std::string message = "The MCP server '" + command.Name + "' ended";
        if (exitCode) message += " (exit " + std::to_string(*exitCode) + ")";
        std::lock_guard lock(mutex);
        if (!errorLines.empty()) message += ": " + errorLines.back();
        return message + ".";
    }

    void FailAll(const std::string& message) {
        // The waiters are swapped out under the lock and completed after it is released, so
        // nothing that runs on completion can meet a mutex this thread still holds. Setting the
        // reason in the same locked step means no request can register after the swap and be left
        // waiting.
        std::map<int64_t, std::shared_ptr<vt::TaskCompletionSource<Value>>> failing;
        {
            std::lock_guard lock(mutex);
            if (!ended) ended = message;
            failing.swap(pending);
        }
        for (auto& [id, waiter] : failing)
            waiter->TrySetException(std::make_exception_ptr(vt::IOException(message)));
    }

    vt::Task<> SendAsync(const Value& message) {
        // The write is begun under the lock, so lines start one after another and do not start
        // after the end is recorded. It is awaited outside the lock, because a coroutine may
        // resume on another thread and a mutex must be unlocked by the thread that locked it.
        vt::Task<> written;
        {
            std::lock_guard lock(mutex);
            if (ended) throw vt::IOException(*ended);
            written = process->StandardInput().WriteLineAsync(vt::json::Serialize(message));
        }
        co_await written;
    }

    // Dispatch calls this from the loop that reads the server's output. Waiting here could stop
    // both sides, if the server does not read its input until its output has been drained.
    void Answer(int64_t id, Value result) {
        Value reply = Value::Object()
                          .Add("jsonrpc", Value::String("2.0"))
                          .Add("id", Value::Number(id))
                          .Add("result", std::move(result));
        // A request the server makes is answered without waiting on the pipe.
        try {
            std::lock_guard lock(mutex);
            if (!ended) (void)process->StandardInput().WriteLineAsync(vt::json::Serialize(reply));
        } catch (const vt::Exception&) {
        }
    }

    void Dispatch(const std::string& line) {
        if (line.find_first_not_of(" \t") == std::string::npos) return;
        Value message;
        try {
            message = vt::json::Parse(line);
        } catch (const vt::Exception&) {
            return; // a line that is not a message (a server's stray print) carries nothing
        }
        if (message.ValueKind() != JsonValueKind::Object) return;
        const Value* id = message.TryGetProperty("id");
        // Tested before the id is looked up, because the server numbers its own requests: its ping
        // with id 3 must not complete this client's call 3.
        if (message.TryGetProperty("method")) {
            // The server asking something of the client: only its keep-alive is known here.
            if (id && StringMember(message, "method") == "ping")
                if (auto number = id->TryGetInt64()) Answer(*number, Value::Object());
            return;
        }
        if (!id) return;
        auto number = id->ValueKind() == JsonValueKind::Number ? id->TryGetInt64() : std::nullopt;
        if (!number) return;
        std::shared_ptr<vt::TaskCompletionSource<Value>> waiter;
        {
            // Finding and removing the waiter is one locked step, so an answer is delivered once.
            // An answer that comes after a timeout or a cancellation finds no entry and is
            // dropped.
            std::lock_guard lock(mutex);
            auto found = pending.find(*number);
            if (found == pending.end()) return;
            waiter = found->second;
            pending.erase(found);
        }
        if (const Value* error = message.TryGetProperty("error")) {
            std::string text = StringMember(*error, "message");
            const Value* code =
                error->ValueKind() == JsonValueKind::Object ? error->TryGetProperty("code") : nullptr;
            // A message "Unknown tool" with code -32602 becomes "The MCP server 'x' refused the
            // call: Unknown tool (code -32602)." Only this call fails; the connection stays
            // usable.
            waiter->TrySetException(std::make_exception_ptr(vt::InvalidOperationException(
                "The MCP server '" + command.Name +
                "' refused the call: " + (text.empty() ? "no message" : text) +
                (code && code->ValueKind() == JsonValueKind::Number ? " (code " + code->GetRawText() + ")"
                                                                    : "") +
                ".")));
            return;
        }
        const Value* result = message.TryGetProperty("result");
        // An answer with neither an error nor a result counts as an empty object, so the caller is
        // released instead of waiting for its time limit.
        waiter->TrySetResult(result ? *result : Value::Object());
    }

    vt::Task<Value> RequestAsync(std::string method, Value parameters, vt::CancellationToken cancellation) {
        cancellation.ThrowIfCancellationRequested();
        // Continuations run elsewhere, not inside TrySetResult. Otherwise the caller's code would
        // run on the reading loop and hold up the answers to the other calls.
        auto waiter = std::make_shared<vt::TaskCompletionSource<Value>>(
            vt::TaskCreationOptions::RunContinuationsAsynchronously);
        int64_t id;
        {
            std::lock_guard lock(mutex);
            if (ended) throw vt::IOException(*ended);
            id = nextId++;
            // Registered before the request is sent, since the answer can be read before SendAsync
            // has returned here.
            pending.emplace(id, waiter);
        }
        Value request = Value::Object()
                            .Add("jsonrpc", Value::String("2.0"))
                            .Add("id", Value::Number(id))
                            .Add("method", Value::String(method))
                            .Add("params", std::move(parameters));
        // An exception is carried out of the handler in this variable because C++ allows no
        // co_await inside a catch block, and the withdrawal below has to be awaited.
        std::exception_ptr failure;
        Value result;
        bool withdrawn = false;
        {
            vt::CancellationTokenSource timer(timeout);
            // The cast drops the fraction, so a limit of 90.5 seconds is reported as "within 90
            // seconds".
            const std::string late =
                "The MCP server '" + command.Name + "' did not answer " + method + " within " +
                std::to_string(static_cast<int64_t>(timeout.TotalSeconds())) + " seconds.";
            // The answer, the time limit and the caller's cancellation compete for one waiter. The
            // Try calls let the first one win and turn the later ones into no-ops.
            auto onTimeout = timer.Token().Register([waiter, late] {
                waiter->TrySetException(std::make_exception_ptr(vt::TimeoutException(late)));
            });
            auto onCancel =
                cancellation.Register([waiter, cancellation] { waiter->TrySetCanceled(cancellation); });
            try {
                co_await SendAsync(request);
                result = co_await waiter->Task();
            } catch (...) {
                failure = std::current_exception();
            }
            onTimeout.Dispose();
            onCancel.Dispose();
            std::lock_guard lock(mutex);
            // True when the entry was still there, after a timeout, a cancellation or a failed
            // send. False when Dispatch had taken it for an answer or FailAll had emptied the map,
            // and then there is nothing to withdraw.
            withdrawn = pending.erase(id) > 0;
        }
        if (failure) {
            // The server may still be working on it: tell it the answer is no longer wanted.
            if (withdrawn) {
                Value withdrawal = Value::Object()
                                       .Add("jsonrpc", Value::String("2.0"))
                                       .Add("method", Value::String("notifications/cancelled"))
                                       .Add("params", Value::Object().Add("requestId", Value::Number(id)));
                // A failure to send the withdrawal is swallowed, so the caller gets the original
                // failure and not this one.
                try {
                    co_await SendAsync(withdrawal);
                } catch (const vt::Exception&) {
                }
            }
            std::rethrow_exception(failure);
        }
        co_return result;
    }
};

namespace {

// Runs until the output closes or reading fails; an exception takes the same way out as a normal
// end, through FailAll, so pending calls learn that the server is gone.
vt::Task<> ReadOutputAsync(std::shared_ptr<McpClient::Connection> connection) {
    std::optional<int32_t> exitCode;
    try {
        while (auto line = co_await connection->process->StandardOutput().ReadLineAsync())
            connection->Dispatch(*line);
        // The exit code can be read only once the process has ended, and the output may close a
        // little earlier.
        co_await connection->process->WaitForExitAsync();
        exitCode = connection->process->ExitCode();
        // The server's last words on its error stream say why it ended: let the reader of that stream
        // catch up before the message is made, but not for long if a child of the server holds it open.
        auto drained = vt::Delay(vt::TimeSpan::FromMilliseconds(500));
        // Either way the wait is over; which ended first does not matter.
        (void)co_await vt::WhenAny(connection->errorsRead, drained);
    } catch (...) {
    }
    connection->FailAll(connection->EndedMessage(exitCode));
}

// Reading goes on even though few lines are kept: a child whose error pipe fills up would block on
// its next write and stop answering.
vt::Task<> ReadErrorsAsync(std::shared_ptr<McpClient::Connection> connection) {
    try {
        while (auto line = co_await connection->process->StandardError().ReadLineAsync()) {
            std::lock_guard lock(connection->mutex);
            connection->errorLines.push_back(std::move(*line));
            if (connection->errorLines.size() > StandardErrorLines) connection->errorLines.pop_front();
        }
    } catch (...) {
    }
}

// Used from the destructor, where an escaping exception would end the program, and on processes
// that may have exited already; so a failed kill is ignored.
void EndProcess(McpClient::Connection& connection) {
    try {
        connection.process->Kill(true);
    } catch (...) {
    }
}

} // namespace

std::vector<std::string> McpClient::WithheldVariables(const McpServerCommand& command) {
    return WithheldVariables(command.Variables);
}

std::function<bool(std::string_view)> McpClient::InheritedVariables(std::vector<std::string> names,
                                                                    std::vector<std::string> prefixes) {
    // The lists are moved into the returned function, which can therefore be kept and called after
    // this method has returned.
    return [names = std::move(names), prefixes = std::move(prefixes)](std::string_view name) {
        // A prefix lets through names of its family, never the prefix alone, nor an entry whose name no
        // shell could set.
        if (!vt::IsVariableName(name)) return false;
        return std::find(std::begin(AlwaysInherited), std::end(AlwaysInherited), name) !=
                   std::end(AlwaysInherited) ||
               std::find(names.begin(), names.end(), name) != names.end() ||
               std::any_of(prefixes.begin(), prefixes.end(), [&](const std::string& prefix) {
                   // With the prefix "APP_", "APP_MODE" passes and "APP_" does not. An empty
                   // prefix lets every valid name through.
                   return name.size() > prefix.size() && name.starts_with(prefix);
               });
    };
}

std::vector<std::string> McpClient::WithheldVariables(const std::vector<std::string>& names,
                                                      const std::vector<std::string>& prefixes) {
    // The same rule ConnectAsync gives to the process start, so this list and what a child really
    // receives can't drift apart.
    const auto inherited = InheritedVariables(names, prefixes);
    std::vector<std::string> withheld;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string_view text(*entry);
        const auto equals = text.find('=');
        // Without "=" the position is npos and the name is the whole entry. "A=1" gives "A", while
        // "=x" gives an empty name, which is listed as withheld.
        std::string_view name = text.substr(0, equals);
        if (equals == std::string_view::npos || name.empty() || !inherited(name)) withheld.emplace_back(name);
    }
    return withheld;
}

McpClient::McpClient(std::shared_ptr<Connection> connection) : m_connection(std::move(connection)) {}

// The waiters fail first, so that "was closed" is the recorded reason; killing first could let the
// reading loop record an exit message instead.
McpClient::~McpClient() {
    m_connection->FailAll("The MCP server '" + m_connection->command.Name + "' was closed.");
    EndProcess(*m_connection);
}

vt::Task<std::shared_ptr<McpClient>> McpClient::ConnectAsync(McpServerCommand command,
                                                             vt::TimeSpan callTimeout,
                                                             vt::CancellationToken cancellation) {
    auto connection = std::make_shared<Connection>();
    connection->command = command;
    connection->timeout = callTimeout;
    vt::ProcessStartInfo start{.FileName = command.FileName,
                               .ArgumentList = command.Arguments,
                               .WorkingDirectory = command.WorkingDirectory,
                               .RedirectStandardInput = true,
                               .RedirectStandardOutput = true,
                               .RedirectStandardError = true};
    start.Inherits = InheritedVariables(command.Variables);
    connection->process = vt::Process::Start(start);
    // Stored before the output loop starts, because that loop waits on this task when the server
    // ends.
    connection->errorsRead = ReadErrorsAsync(connection);
    (void)ReadOutputAsync(connection);
    // Made before the handshake so that the client owns the child: if a step below throws, its
    // destructor ends the process.
    auto client = std::shared_ptr<McpClient>(new McpClient(connection));
    Value hello =
        Value::Object()
            .Add("protocolVersion", Value::String(ProtocolVersion))
            .Add("capabilities", Value::Object())
            .Add("clientInfo",
                 Value::Object().Add("name", Value::String("carrowen")).Add("version", Value::String("1.0")));
    Value welcome = co_await connection->RequestAsync("initialize", std::move(hello), cancellation);
    if (welcome.ValueKind() == JsonValueKind::Object)
        if (const Value* info = welcome.TryGetProperty("serverInfo"))
            client->m_serverName = StringMember(*info, "name");
    Value initialized = Value::Object()
                            .Add("jsonrpc", Value::String("2.0"))
                            .Add("method", Value::String("notifications/initialized"));
    // The protocol wants this notice after the answer to "initialize" and before ordinary
    // requests. It carries no id, so no waiter is registered.
    co_await connection->SendAsync(initialized);
    co_return client;
}

vt::Task<std::vector<McpTool>> McpClient::ListToolsAsync(vt::CancellationToken cancellation) {
    // The coroutine keeps its own reference, as the client may be destroyed while this call is
    // suspended.
    auto connection = m_connection;
    std::vector<McpTool> tools;
    std::optional<std::string> cursor;
    // A server whose pages lead back to one already read would be asked for ever.
    std::set<std::string> followed;
    do {
        Value parameters = Value::Object();
        if (cursor) parameters.Add("cursor", Value::String(*cursor));
        Value page = co_await connection->RequestAsync("tools/list", std::move(parameters), cancellation);
        // Cleared after use, so the loop ends unless this page names a further one.
        cursor.reset();
        if (page.ValueKind() != JsonValueKind::Object) break;
        if (const Value* list = page.TryGetProperty("tools");
            list && list->ValueKind() == JsonValueKind::Array) {
            for (const auto& entry : list->EnumerateArray()) {
                if (entry.ValueKind() != JsonValueKind::Object) continue;
                McpTool tool{.Name = StringMember(entry, "name"),
                             .Description = StringMember(entry, "description")};
                if (const Value* schema = entry.TryGetProperty("inputSchema");
                    schema && schema->ValueKind() == JsonValueKind::Object)
                    tool.InputSchema = *schema;
                const Value* annotations = entry.TryGetProperty("annotations");
                tool.ReadOnlyHint = Flag(annotations, "readOnlyHint");
                tool.DestructiveHint = Flag(annotations, "destructiveHint");
                tools.push_back(std::move(tool));
            }
        }
        if (const Value* next = page.TryGetProperty("nextCursor");
            next && next->ValueKind() == JsonValueKind::String && !next->GetString().empty()) {
            // If the pages name the cursors "a", "b" and then "a" again, the third insert fails
            // and the call throws, discarding the tools gathered so far.
            if (!followed.insert(next->GetString()).second)
                throw vt::InvalidOperationException("The MCP server '" + connection->command.Name +
                                                    "' listed its tools in pages that lead back to one it "
                                                    "had already sent, so its tools were not read.");
            cursor = next->GetString();
        }
    } while (cursor);
    co_return tools;
}

vt::Task<McpToolResult> McpClient::CallToolAsync(std::string name, Value arguments,
                                                 vt::CancellationToken cancellation) {
    auto connection = m_connection;
    // A repeated name goes to the server with the one value this program reads, approves and shows.
    Value parameters = Value::Object()
                           .Add("name", Value::String(name))
                           .Add("arguments", ToolArguments::OnePerName(arguments));
    Value answer = co_await connection->RequestAsync("tools/call", std::move(parameters), cancellation);
    McpToolResult result;
    // An answer that is not an object gives an empty result that is not marked as an error.
    if (answer.ValueKind() != JsonValueKind::Object) co_return result;
    result.IsError = Flag(&answer, "isError");
    if (const Value* blocks = answer.TryGetProperty("content");
        blocks && blocks->ValueKind() == JsonValueKind::Array)
        for (const auto& block : blocks->EnumerateArray())
            if (block.ValueKind() == JsonValueKind::Object) result.Content.push_back(ContentOf(block));
    co_return result;
}

vt::Task<> McpClient::DisposeAsync() {
    auto connection = m_connection;
    {
        std::lock_guard lock(connection->mutex);
        // Closing under the lock keeps it from falling into the start of a write. When the end is
        // already recorded, as on a second call, the close is skipped.
        if (!connection->ended) connection->process->StandardInput().Close();
    }
    if (!connection->process->HasExited()) {
        // A server that leaves when its input closes gets two seconds to do so. Running out of
        // them is expected, so the cancellation is swallowed and the kill below follows.
        vt::CancellationTokenSource grace(vt::TimeSpan::FromSeconds(2));
        try {
            co_await connection->process->WaitForExitAsync(grace.Token());
        } catch (const vt::OperationCanceledException&) {
        }
    }
    EndProcess(*connection);
    connection->FailAll("The MCP server '" + connection->command.Name + "' was closed.");
}

} // namespace Vantrel::Chat
