#pragma once

// Agent mode's chat turn: one configuration (a local model server, a model, tools, instructions) that
// streams any number of turns. A turn sends the whole conversation, streams the model's text, runs the
// tool calls it asks for (announcing each, asking first where a tool carries an approval question) and
// sends the results back as tool messages until the model answers without a call. The pump runs on the
// pool and feeds an unbounded channel that the reader drains; when the reader stops, the pump is
// cancelled and a tool that would ask then is denied, as nobody is there to answer.

#include "Chat/Runtime/Agents/AgentTool.h"
#include "Chat/Runtime/Agents/ChatRagProvider.h"
#include "Chat/Runtime/Agents/ChatSkillsProvider.h"
#include "Chat/Runtime/Agents/IAgentChatClientFactory.h"
#include "Chat/Runtime/Agents/IChatClient.h"
#include "Chat/Data/ChatDelta.h"
#include "Chat/Data/ModelEndpoint.h"

#include "vt/async_generator.h"
#include "vt/cancellation.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::Chat {

// The settings' bounds on one turn's tools.
struct AgentLimits {
    int32_t MaxToolCalls = 50;
    int32_t ToolTimeoutSeconds = 120;
};

// A tool result shaped for the model and for the user.
struct ShapedResult {
    std::string Text;
    std::vector<uint8_t> Image;
};

class AgentChat : public std::enable_shared_from_this<AgentChat> {
public:
    struct Turn;

    // Throws ArgumentNullException naming "endpoint" without one and AgentPolicyException for an
    // endpoint that is not a local model server, before anything is built. With skills, the agent's
    // instructions list them and their two tools follow the given ones (announced like any tool, never
    // asking). With a retrieval search, every model call is preceded by a search of the recent
    // conversation. Without a factory the model is reached over HTTP with the default client options.
    static std::shared_ptr<AgentChat>
    Create(std::optional<ModelEndpoint> endpoint, std::string model, std::vector<AgentTool> tools,
           std::string instructions, AgentLimits limits = {}, std::optional<SkillMount> skills = std::nullopt,
           RetrievalSearch retrieval = {}, std::shared_ptr<IAgentChatClientFactory> factory = nullptr);
    ~AgentChat();

    // Nothing runs until the sequence is read; a turn that ends normally closes with "stop".
    vt::AsyncGenerator<ChatDelta> StreamAsync(ChatRequest request, vt::CancellationToken cancellation = {});

    static bool IsLocalEndpoint(const std::optional<std::string>& address);
    // The name in "required parameter '<name>'", when a failure message holds one.
    static std::optional<std::string> MissingParameter(std::string_view message);
    // "name: value, ..." cut to 60 characters.
    static std::string Summarize(const vt::json::Value& arguments);
    // Every argument whole, one "name: value" a line: what an approval card opens before the user decides.
    static std::string FullArguments(const vt::json::Value& arguments);
    // The key a remembered approval is kept under: the tool's name and a SHA-256 digest of its whole
    // arguments written in one spelling (members sorted by name at every depth; of a repeated name only
    // the last, the one the tool reads), so member order cannot make two calls alike or different.
    static std::string CallKey(const std::string& tool, const vt::json::Value& arguments);
    // Line feeds become spaces; past max characters the text is cut and "…" appended.
    static std::string Trim(std::string_view text, size_t max);
    // Throws FormatException for an image whose data is not Base64.
    static ShapedResult ShapeResult(const ToolOutput& output);

private:
    AgentChat(std::string model, std::vector<AgentTool> tools, std::string instructions, AgentLimits limits,
              std::shared_ptr<IChatClient> client);

    vt::Task<> PumpAsync(std::shared_ptr<Turn> turn, std::vector<CompletionMessage> messages);
    vt::Task<> RunAsync(std::shared_ptr<Turn> turn, std::vector<CompletionMessage> messages);
    vt::Task<std::string> CallAsync(std::shared_ptr<Turn> turn, ModelToolCall call);
    vt::Task<std::string> NarratedAsync(std::shared_ptr<Turn> turn, const AgentTool& tool,
                                        vt::json::Value arguments);
    vt::Task<ToolOutput> InvokeWithTimeAsync(std::shared_ptr<Turn> turn, const AgentTool& tool,
                                             vt::json::Value arguments);

    std::string m_model;
    std::vector<AgentTool> m_tools;
    std::vector<ToolDeclaration> m_declarations;
    std::string m_instructions;
    AgentLimits m_limits;
    std::shared_ptr<IChatClient> m_client;
    RetrievalSearch m_retrieval;
};

} // namespace Vantrel::Chat
