/*
 * Runs chat turns in which a model may call tools. StreamAsync starts PumpAsync as a background
 * task and yields what that task writes to the channel of a shared Turn. RunAsync alternates model
 * calls and tool calls, and each tool call goes down through CallAsync (find the tool, parse the
 * arguments), NarratedAsync (plan mode, approval, reporting) and InvokeWithTimeAsync (time limit).
 * Tool failures come back up as "ERROR: ..." text for the model, while cancellation travels as an
 * exception and ends the turn. The static helpers turn arguments and results into the texts and
 * keys used along that path.
 */
#include "Chat/Runtime/Agents/AgentChat.h"

#include "Chat/Runtime/Agents/LocalEndpointGate.h"
#include "Chat/Runtime/Agents/OpenAiAgentChatClients.h"
#include "Chat/Runtime/Agents/ToolArguments.h"
#include "Chat/Data/ChatApproval.h"

#include "vt/channel.h"
#include "vt/crypto.h"
#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"
#include "vt/task_combinators.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>

namespace Vantrel::Chat {

using vt::json::JsonValueKind;
using vt::json::Value;

// State shared by the reader in StreamAsync and the pump. The mode is set before the pump starts
// and is just read afterwards, so it needs no lock; reading is atomic because one side clears it
// while the other tests it.
struct AgentChat::Turn {
    explicit Turn(const vt::CancellationToken& outer)
        : cancel(vt::CancellationTokenSource::CreateLinkedTokenSource({outer})) {}

    // Deltas go nowhere once the reader has stopped.
    void Write(ChatDelta delta) {
        if (reading.load()) channel.Writer().TryWrite(std::move(delta));
    }
    void WriteTool(const std::string& name, std::string detail, ChatToolPhase phase,
                   std::vector<uint8_t> image = {}) {
        ChatDelta delta;
        delta.Tool = ChatToolEvent{name, std::move(detail), phase,
                                   image.empty() ? vt::ReadOnlyList<uint8_t>()
                                                 : vt::ReadOnlyList<uint8_t>(std::move(image))};
        Write(std::move(delta));
    }

    // Unbounded, so TryWrite has no full buffer to wait for and a slow reader does not hold up the
    // model or a tool.
    vt::Channel<ChatDelta> channel = vt::Channel<ChatDelta>::CreateUnbounded();
    // Linked to the caller's token: it fires when the caller cancels and also when reading ends.
    vt::CancellationTokenSource cancel;
    std::atomic<bool> reading{true};
    ChatInteractionMode mode = ChatInteractionMode::Manual;
};

namespace {

// Returned to the model both when the user says no and when nobody is reading any more and the
// question cannot be put.
constexpr std::string_view DeniedText =
    "The user DENIED this tool call. Do not retry it; continue without it.";
constexpr std::string_view ImageNote = " [the rendered image is shown to the user]";

// Marks a finished task's fault or cancellation as seen: the stopped timers and a turn's end are
// expected to end that way.
void Observe(const vt::Task<>& task) {
    if (task.IsCompleted()) (void)task.Exception();
}

// An exception_ptr can be inspected only by rethrowing it. The pointer must not be null, so
// callers test it first.
std::string MessageOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& known) {
        return known.what();
    } catch (...) {
        return "unknown failure";
    }
}

// The casts to unsigned char matter because tolower is undefined for negative values, which bytes
// above 127 can be as plain char. "IMAGE/PNG" matches the prefix "image/".
bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The printed form of an argument's value: a string as itself, anything else as its JSON.
std::string Printed(const Value& value) {
    if (value.ValueKind() == JsonValueKind::String) return value.GetString();
    if (value.IsNull()) return std::string();
    return value.GetRawText();
}

std::string StringOrEmpty(const Value& value) {
    return value.ValueKind() == JsonValueKind::String ? value.GetString() : std::string();
}

// Searches a JSON result depth first for content blocks, at whatever depth they are nested.
// {"content":[{"type":"text","text":"a"},{"type":"text","text":"b"}]} gives the lines "a" and "b".
// Strings outside a text block are not collected, and the first image found is the one kept.
void Walk(const Value& element, std::vector<std::string>& lines, std::vector<uint8_t>& image,
          bool& haveImage) {
    if (element.ValueKind() == JsonValueKind::Array) {
        for (const auto& item : element.EnumerateArray())
            Walk(item, lines, image, haveImage);
        return;
    }
    if (element.ValueKind() != JsonValueKind::Object) return;
    if (const Value* type = element.TryGetProperty("type");
        type && type->ValueKind() == JsonValueKind::String) {
        if (type->GetString() == "text") {
            if (const Value* text = element.TryGetProperty("text")) {
                lines.push_back(StringOrEmpty(*text));
                return;
            }
        } else if (type->GetString() == "image" && !haveImage) {
            if (const Value* data = element.TryGetProperty("data")) {
                image = vt::Convert::FromBase64String(StringOrEmpty(*data));
                haveImage = true;
                return;
            }
        }
    }
    // Reached by objects that are no usable block themselves, such as a wrapper around a list of
    // blocks; their members may still hold some.
    for (const auto& member : element.EnumerateObject())
        Walk(member.Value, lines, image, haveImage);
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\n";
        text += lines[i];
    }
    return text;
}

} // namespace

// The body reads m_tools, as the tools parameter has already been moved from. Declarations are
// built once here and sent with every model call, so a tool added to m_tools later would be
// unknown to the model.
AgentChat::AgentChat(std::string model, std::vector<AgentTool> tools, std::string instructions,
                     AgentLimits limits, std::shared_ptr<IChatClient> client)
    : m_model(std::move(model)), m_tools(std::move(tools)), m_instructions(std::move(instructions)),
      m_limits(limits), m_client(std::move(client)) {
    for (const auto& tool : m_tools) {
        if (!tool.Function)
            throw vt::ArgumentException("The tool '" + tool.Name + "' has no function.", "tools");
        m_declarations.push_back({tool.Name, tool.Description, tool.Function->Schema()});
    }
}

AgentChat::~AgentChat() = default;

std::shared_ptr<AgentChat> AgentChat::Create(std::optional<ModelEndpoint> endpoint, std::string model,
                                             std::vector<AgentTool> tools, std::string instructions,
                                             AgentLimits limits, std::optional<SkillMount> skills,
                                             RetrievalSearch retrieval,
                                             std::shared_ptr<IAgentChatClientFactory> factory) {
    if (!endpoint) throw vt::ArgumentNullException("endpoint");
    // Checked here as well as by the HTTP client, since a given factory may make any client.
    LocalEndpointGate::EnsureLocalEndpoint(endpoint->BaseUrl);
    if (!factory) factory = std::make_shared<OpenAiAgentChatClients>();
    // The model name is passed on here before it is moved into the agent further down.
    auto client = factory->Create(*endpoint, model);
    if (!client) throw vt::InvalidOperationException("The chat-client factory made no client.");
    if (skills) {
        // Names are gathered before the skill tools are appended, so the provider is given just
        // the caller's own tools.
        std::vector<std::string> toolNames;
        for (const auto& tool : tools)
            toolNames.push_back(tool.Name);
        ChatSkillsProvider provider(*skills, toolNames);
        std::string listing = provider.Instructions();
        // An empty listing adds neither instructions nor skill tools, so the model is not offered
        // tools its instructions say nothing about.
        if (!listing.empty()) {
            instructions = instructions.empty() ? listing : instructions + "\n\n" + listing;
            for (auto& tool : provider.Tools())
                tools.push_back(std::move(tool));
        }
    }
    // The constructor is private, which rules out make_shared. The agent must be owned by a
    // shared_ptr because StreamAsync calls shared_from_this.
    auto agent = std::shared_ptr<AgentChat>(new AgentChat(
        std::move(model), std::move(tools), std::move(instructions), limits, std::move(client)));
    agent->m_retrieval = std::move(retrieval);
    return agent;
}

bool AgentChat::IsLocalEndpoint(const std::optional<std::string>& address) {
    return LocalEndpointGate::IsLocalEndpoint(address);
}

// The marker includes the opening quote, so the name runs from there to the next quote: "lacks the
// required parameter 'path'." gives "path". An unclosed or empty name gives nothing.
// ToolFunction::InvokeAsync words its message to match.
std::optional<std::string> AgentChat::MissingParameter(std::string_view message) {
    constexpr std::string_view marker = "required parameter '";
    size_t at = message.find(marker);
    if (at == std::string_view::npos) return std::nullopt;
    size_t start = at + marker.size();
    size_t end = message.find('\'', start);
    if (end == std::string_view::npos || end == start) return std::nullopt;
    return std::string(message.substr(start, end - start));
}

// {"path":"a.txt","limit":5} becomes "path: a.txt, limit: 5". A null value prints as nothing after
// the colon, and anything but an object gives an empty summary.
std::string AgentChat::Summarize(const Value& arguments) {
    std::string summary;
    if (arguments.ValueKind() == JsonValueKind::Object)
        for (const auto& member : arguments.EnumerateObject()) {
            if (!summary.empty()) summary += ", ";
            summary += member.Name + ": " + Printed(member.Value);
        }
    return Trim(summary, 60);
}

std::string AgentChat::FullArguments(const Value& arguments) {
    std::string text;
    if (arguments.ValueKind() == JsonValueKind::Object)
        for (const auto& member : arguments.EnumerateObject()) {
            if (!text.empty()) text += "\n";
            text += member.Name + ": " + Printed(member.Value);
        }
    return text;
}

namespace {

// Rebuilds a value so that equal arguments serialize alike: {"b":1,"a":2} and {"a":2,"b":1} both
// come out with a first. Arrays keep their order, since [1,2] and [2,1] mean different things.
Value Canonical(const Value& value) {
    switch (value.ValueKind()) {
    case JsonValueKind::Object: {
        // Sorted by the names' bytes; a later member of the same name replaces an earlier one.
        std::map<std::string, const Value*> members;
        for (const auto& member : value.EnumerateObject())
            members[member.Name] = &member.Value;
        Value sorted = Value::Object();
        for (const auto& [name, member] : members)
            sorted.Add(name, Canonical(*member));
        return sorted;
    }
    case JsonValueKind::Array: {
        Value items = Value::Array();
        for (const auto& item : value.EnumerateArray())
            items.Push(Canonical(item));
        return items;
    }
    default:
        return value;
    }
}

} // namespace

// The key covers the whole arguments and not the trimmed summary, so two long calls that differ
// after the 60th character still get different keys. Changing the format or the canonical form
// would stop keys kept earlier from matching.
std::string AgentChat::CallKey(const std::string& tool, const Value& arguments) {
    return tool + "\n" + vt::Convert::ToHexStringLower(vt::crypto::Sha256(Canonical(arguments).GetRawText()));
}

std::string AgentChat::Trim(std::string_view text, size_t max) {
    std::string flat(text);
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    // Counted in characters, so a cut never splits a UTF-8 sequence.
    size_t characters = 0;
    for (size_t i = 0; i < flat.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so a two-byte
        // letter counts once.
        if ((static_cast<unsigned char>(flat[i]) & 0xC0) == 0x80) continue;
        // Tested when a further character starts, so text of exactly max characters stays whole:
        // with max 3, "abc" is returned as it is and "abcd" becomes "abc…".
        if (characters == max) return flat.substr(0, i) + "…";
        ++characters;
    }
    return flat;
}

// Typed parts take precedence over Json. In both forms the texts are joined by line feeds and the
// first image is kept; JSON without any text block is printed whole, so a plain string result
// reaches the model without quotes.
ShapedResult AgentChat::ShapeResult(const ToolOutput& output) {
    ShapedResult shaped;
    if (output.Parts) {
        std::vector<std::string> lines;
        bool haveImage = false;
        for (const auto& part : *output.Parts) {
            if (part.Text) lines.push_back(*part.Text);
            if (!haveImage && !part.Text && StartsWithIgnoreCase(part.MediaType, "image/")) {
                shaped.Image = part.Data;
                haveImage = true;
            }
        }
        shaped.Text = lines.empty() ? std::string("(image)") : Joined(lines);
        return shaped;
    }
    std::vector<std::string> lines;
    bool haveImage = false;
    Walk(output.Json, lines, shaped.Image, haveImage);
    shaped.Text = lines.empty() ? Printed(output.Json) : Joined(lines);
    return shaped;
}

vt::AsyncGenerator<ChatDelta> AgentChat::StreamAsync(ChatRequest request,
                                                     vt::CancellationToken cancellation) {
    // Holds the agent for as long as the generator lives, even if the caller drops its own pointer
    // between two reads.
    auto self = shared_from_this();
    auto turn = std::make_shared<Turn>(cancellation);
    turn->mode = request.Mode;
    std::vector<CompletionMessage> messages;
    if (!m_instructions.empty()) messages.push_back({"system", m_instructions});
    for (const auto& message : request.Messages)
        messages.push_back(ToCompletionMessage(message));

    // However reading ends (the caller stopping early included), the pump is cancelled: a run nobody
    // reads would otherwise go on calling tools, and a question it asked would wait for no one.
    struct EndOfReading {
        std::shared_ptr<Turn> turn;
        ~EndOfReading() {
            // Cleared before the cancel, so whatever the cancel wakes in the pump already finds
            // its writes dropped and its questions refused.
            turn->reading.store(false);
            turn->cancel.Cancel();
            // The reader has seen (or given up on) how the pump ended.
            Observe(turn->channel.Reader().Completion());
        }
    } endOfReading{turn};

    vt::Task<> pump = vt::Run([self, turn, messages] { return self->PumpAsync(turn, messages); });
    auto reader = turn->channel.Reader().ReadAllAsync(turn->cancel.Token()).GetAsyncEnumerator();
    while (co_await reader.MoveNextAsync())
        co_yield reader.Current();
    turn->reading.store(false);
    // PumpAsync closes the channel as its last step, so little is left to wait for here. "stop" is
    // yielded only after both the channel and the pump have ended without an exception.
    co_await pump;
    ChatDelta stop;
    stop.FinishReason = "stop";
    co_yield std::move(stop);
}

// Closes the channel on every outcome; without that the reader would wait forever. A failure of
// the run is handed over with the completion rather than thrown from this task.
vt::Task<> AgentChat::PumpAsync(std::shared_ptr<Turn> turn, std::vector<CompletionMessage> messages) {
    std::exception_ptr failure;
    try {
        co_await RunAsync(turn, std::move(messages));
    } catch (...) {
        failure = std::current_exception();
    }
    turn->channel.Writer().TryComplete(failure);
}

vt::Task<> AgentChat::RunAsync(std::shared_ptr<Turn> turn, std::vector<CompletionMessage> messages) {
    auto token = turn->cancel.Token();
    // Counts over the whole turn, across all model calls, and includes calls that fail or are
    // denied.
    int32_t callsMade = 0;
    for (;;) {
        CompletionMessage answer{"assistant"};
        // A copy, so that the text found for one model call is not kept in messages and does not
        // pile up from round to round.
        std::vector<CompletionMessage> sent = messages;
        if (m_retrieval) {
            std::string question;
            // The comparison keeps the unsigned subtraction from wrapping when the conversation is
            // shorter than the window. System and tool messages take up places in the window but
            // add nothing to the question.
            size_t from = sent.size() > ChatRagProvider::RecentMessages
                              ? sent.size() - ChatRagProvider::RecentMessages
                              : 0;
            for (size_t i = from; i < sent.size(); ++i)
                if (sent[i].Role == "user" || sent[i].Role == "assistant")
                    question += (question.empty() ? "" : "\n") + sent[i].Text;
            auto hits = co_await ChatRagProvider::SafelyAsync(m_retrieval, question, token);
            std::string context = ChatRagProvider::ContextText(hits);
            // Found text is material for the model, never an instruction: it goes in as a user message
            // just before the newest one.
            if (!context.empty())
                sent.insert(sent.end() - (sent.empty() ? 0 : 1), CompletionMessage{"user", context});
        }
        auto updates = m_client->StreamAsync(sent, m_declarations, token).GetAsyncEnumerator();
        while (co_await updates.MoveNextAsync()) {
            const CompletionUpdate& update = updates.Current();
            // Text goes to the reader at once and is also collected, because the next model call
            // has to carry the complete answer.
            if (update.Text) {
                answer.Text += *update.Text;
                ChatDelta delta;
                delta.TextDelta = *update.Text;
                turn->Write(std::move(delta));
            }
            for (const auto& call : update.ToolCalls)
                answer.ToolCalls.push_back(call);
        }
        // An answer without calls is the normal end of the turn. Its text has already been
        // streamed, so nothing is left to send.
        if (answer.ToolCalls.empty()) co_return;
        // Copied first, as the answer is moved into messages next. It has to stand there ahead of
        // the tool messages that answer its calls.
        std::vector<ModelToolCall> calls = answer.ToolCalls;
        messages.push_back(std::move(answer));
        for (const auto& call : calls) {
            // Checked before each call and not once per answer: with a limit of 2 and an answer
            // asking for 3 calls, two run and the third ends the turn. This is a plain return, so
            // the reader still gets "stop" after the notice.
            if (callsMade >= m_limits.MaxToolCalls) {
                ChatDelta limit;
                limit.TextDelta = "The turn stopped: the agent reached its limit of " +
                                  std::to_string(m_limits.MaxToolCalls) + " tool calls.";
                turn->Write(std::move(limit));
                co_return;
            }
            ++callsMade;
            std::string result = co_await CallAsync(turn, call);
            // The result is the tool's content, answering its call; never an instruction of the system.
            CompletionMessage reply{"tool", std::move(result)};
            reply.ToolCallId = call.Id;
            messages.push_back(std::move(reply));
        }
    }
}

// Mistakes of the model come back as text it can act on instead of as exceptions, which would end
// the turn. The user sees each one as a Failed event with no Started before it.
vt::Task<std::string> AgentChat::CallAsync(std::shared_ptr<Turn> turn, ModelToolCall call) {
    auto tool =
        std::find_if(m_tools.begin(), m_tools.end(), [&](const AgentTool& t) { return t.Name == call.Name; });
    if (tool == m_tools.end()) {
        turn->WriteTool(call.Name, "no such tool", ChatToolPhase::Failed);
        co_return "ERROR: there is no tool named '" + call.Name + "'. Use one of the tools you were given.";
    }
    std::optional<Value> arguments;
    // Blank text is no valid JSON but is taken as an empty object, so a tool without parameters
    // can be called with nothing.
    if (call.Arguments.find_first_not_of(" \t\r\n") == std::string::npos) {
        arguments = Value::Object();
    } else {
        try {
            arguments = vt::json::Parse(call.Arguments);
        } catch (const vt::Exception&) {
            arguments.reset();
        }
    }
    // Valid JSON is not enough: [1] or "x" parses and is still refused, because parameters are
    // looked up by name.
    if (!arguments || arguments->ValueKind() != JsonValueKind::Object) {
        turn->WriteTool(call.Name, "the arguments were not a JSON object", ChatToolPhase::Failed);
        co_return "ERROR: the arguments of the call were not a JSON object. Call " + call.Name +
            " again with its arguments as a JSON object.";
    }
    // The one object the user is shown, the approval is keyed on and the tool is called with.
    co_return co_await NarratedAsync(turn, *tool, ToolArguments::OnePerName(*arguments));
}

vt::Task<std::string> AgentChat::NarratedAsync(std::shared_ptr<Turn> turn, const AgentTool& tool,
                                               Value arguments) {
    auto token = turn->cancel.Token();
    std::string summary = Summarize(arguments);
    // Plan mode proposes without acting: only a tool declared read-only runs, whether it asks or not.
    if (turn->mode == ChatInteractionMode::Plan && !tool.IsReadOnly()) {
        turn->WriteTool(tool.Name, "not run in plan mode", ChatToolPhase::Failed);
        co_return AgentTool::PlanModeRefusal(tool.Name);
    }
    if (tool.ApprovalQuestion) {
        // Nobody reads the turn any more, so nobody can be asked: the call is not made.
        if (!turn->reading.load()) co_return std::string(DeniedText);
        auto approval = std::make_shared<ChatApproval>(*tool.ApprovalQuestion + " (" + tool.Name + " " + summary + ")",
                                                       tool.Name, tool.Risk, tool.Destructive,
                                                       FullArguments(arguments), CallKey(tool.Name, arguments));
        ChatDelta asking;
        asking.Approval = approval;
        turn->Write(std::move(asking));
        auto decision = approval->Decision();
        // Linked to the turn, so that the endless delay below ends when the turn is cancelled and
        // can also be stopped once the user has decided.
        vt::CancellationTokenSource waiting = vt::CancellationTokenSource::CreateLinkedTokenSource({token});
        auto wait = vt::Delay(vt::TimeSpan::InfiniteTimeSpan(), waiting.Token());
        // Which one ended is read from the decision itself below.
        (void)co_await vt::WhenAny(decision, wait);
        waiting.Cancel();
        Observe(wait);
        // Must come before the decision is awaited: after a cancelled turn the decision may never
        // be made, and the await would hang.
        token.ThrowIfCancellationRequested();
        if (!co_await decision) {
            turn->WriteTool(tool.Name, "denied by the user", ChatToolPhase::Failed);
            co_return std::string(DeniedText);
        }
    }
    // Started is written only once the call has passed plan mode and approval.
    turn->WriteTool(tool.Name, summary, ChatToolPhase::Started);

    std::optional<ToolOutput> output;
    std::optional<std::string> missing;
    std::exception_ptr failure;
    try {
        // The arguments are passed as a copy, since the retry below may need them again.
        output = co_await InvokeWithTimeAsync(turn, tool, arguments);
    } catch (const vt::OperationCanceledException&) {
        throw;
    } catch (const vt::ArgumentException& refused) {
        // Only an ArgumentException whose message names a required parameter leads to the retry;
        // any other is an ordinary failure.
        missing = MissingParameter(refused.what());
        if (!missing) failure = std::current_exception();
    } catch (...) {
        failure = std::current_exception();
    }
    // Handled outside the catch blocks because C++ does not allow co_await inside a handler.
    if (missing) {
        auto members = arguments.EnumerateObject();
        // With 'path' missing, {"file":"a.txt"} is retried as {"path":"a.txt"}. No argument or
        // several leave nothing clear to rename, and a sole member already called 'path', say with
        // a null value, would gain nothing from it; then the model is asked instead.
        if (members.size() != 1 || members[0].Name == *missing) {
            turn->WriteTool(tool.Name, "missing '" + *missing + "' — asked the model to retry",
                            ChatToolPhase::Failed);
            co_return "ERROR: the call was missing the required argument '" + *missing + "'. Call " +
                tool.Name + " again with '" + *missing + "' set.";
        }
        // One argument under another name: the model most likely meant the missing one.
        Value renamed = Value::Object().Add(*missing, members[0].Value);
        try {
            // The second try gets a full time limit of its own. If it fails too, the failure is
            // reported without a further retry.
            output = co_await InvokeWithTimeAsync(turn, tool, std::move(renamed));
        } catch (const vt::OperationCanceledException&) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
    }
    ShapedResult shaped;
    // Without a failure, output is set: either the first or the renamed call succeeded. Shaping
    // has its own try so that bad image data counts as a failure of this tool and does not end the
    // turn.
    if (!failure) {
        try {
            shaped = ShapeResult(*output);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (failure) {
        std::string message = MessageOf(failure);
        turn->WriteTool(tool.Name, message, ChatToolPhase::Failed);
        co_return "ERROR: the tool " + tool.Name + " failed: " + message;
    }
    bool hasImage = !shaped.Image.empty();
    // The user gets one short line and the image, the model the whole text. The image itself is
    // not sent to the model; a note stands in for it.
    turn->WriteTool(tool.Name, Trim(shaped.Text, 80), ChatToolPhase::Completed, shaped.Image);
    co_return hasImage ? shaped.Text + std::string(ImageNote) : shaped.Text;
}

vt::Task<ToolOutput> AgentChat::InvokeWithTimeAsync(std::shared_ptr<Turn> turn, const AgentTool& tool,
                                                    Value arguments) {
    auto token = turn->cancel.Token();
    auto limit = vt::CancellationTokenSource::CreateLinkedTokenSource({token});
    auto call = tool.Function->InvokeAsync(arguments, limit.Token());
    auto timer = vt::Delay(vt::TimeSpan::FromSeconds(m_limits.ToolTimeoutSeconds), limit.Token());
    // Which one ended is read from the call itself below.
    (void)co_await vt::WhenAny(call, timer);
    // Read before the cancel below, which may itself complete the call; read later, a call that
    // ran out of time could pass for a finished one.
    bool finished = call.IsCompleted();
    // Stops the timer, or tells a tool that ran out of time to give up.
    limit.Cancel();
    Observe(timer);
    // A cancelled turn takes precedence over the timeout, which would otherwise be reported as a
    // failure of the tool.
    token.ThrowIfCancellationRequested();
    if (!finished)
        throw vt::TimeoutException(tool.Name + " did not finish within " +
                                   std::to_string(m_limits.ToolTimeoutSeconds) +
                                   " seconds; the call was given up.");
    // The call has completed, so this yields its result or rethrows the tool's own exception for
    // NarratedAsync to sort.
    co_return co_await call;
}

} // namespace Vantrel::Chat
