// Reads a Model Context Protocol server's replies (JSON-RPC 2.0, one object a line on its standard
// output) through the handshake, the tool list and one tool call, as the chat module's agents do.
// Whatever the server writes, each step ends in its answer or in a failure with a sentence (an error
// the server named, no answer in time, the server gone); nothing crashes or hangs, and the server is
// ended either way.
//
// Input: the server's output, one reply a line: the n-th line answers the n-th line the client sends.

#include "FuzzSupport.h"

#include "Chat/Runtime/Agents/McpClient.h"

#include "vt/exception.h"
#include "vt/process.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace {

// A server that answers each line it reads with the next line of the replies file, and leaves when
// the file has no more.
constexpr std::string_view Script =
    "exec 3<\"$1\"; while IFS= read -r request; do IFS= read -r reply <&3 || exit 0; "
    "printf '%s\\n' \"$reply\"; done";

Vantrel::Chat::McpServerCommand Server(const std::string& replies) {
    Vantrel::Chat::McpServerCommand command;
    command.Name = "fuzz";
    command.FileName = "/bin/sh";
    command.Arguments = {"-c", std::string(Script), "mcp", replies};
    return command;
}

vt::Task<> Converse(Vantrel::Chat::McpServerCommand command) {
    auto client = co_await Vantrel::Chat::McpClient::ConnectAsync(std::move(command),
                                                                  vt::TimeSpan::FromMilliseconds(50));
    try {
        const auto tools = co_await client->ListToolsAsync();
        // Named before the call: a temporary inside the awaited expression is freed twice by gcc 12.
        std::string name = tools.empty() ? std::string("missing") : tools.front().Name;
        auto arguments = vt::json::Value::Object();
        (void)co_await client->CallToolAsync(std::move(name), std::move(arguments));
    } catch (const vt::Exception& failure) {
        fuzz::Check(*failure.what() != '\0', "a failure without a sentence");
    }
    co_await client->DisposeAsync();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::Folder folder;
    const auto replies = folder.Path() / "replies";
    {
        std::ofstream out(replies, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    try {
        Converse(Server(replies.string())).GetResult();
    } catch (const vt::Exception& failure) {
        fuzz::Check(*failure.what() != '\0', "a failure without a sentence");
    }
    // The server's I/O thread ends a moment after the client is gone; the leak check after the input
    // would take a block it is moving at that moment for a leak.
    for (int waited = 0; vt::Process::HelperThreadsRunning() > 0 && waited < 500; ++waited)
        ::usleep(10000);
    return 0;
}
