#include "Chat/Runtime/Agents/ChatCompletionsClient.h"

#include "Chat/Runtime/Agents/LocalEndpointGate.h"

#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/http_client.h"
#include "vt/http_content.h"
#include "vt/http_handler.h"
#include "vt/http_message.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"
#include "vt/timer.h"

#include <boost/json/basic_parser_impl.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <utility>

namespace Vantrel::Chat {

namespace {

using vt::json::Value;

// Sent when the endpoint has no key: local servers ignore it, and a credential is always sent.
constexpr std::string_view PlaceholderKey = "qzx-vbnw";

Value MessageJson(const CompletionMessage& message) {
    Value item = Value::Object();
    item.Add("role", Value::String(message.Role));
    if (message.Images.empty()) {
        item.Add("content", message.Text.empty() && !message.ToolCalls.empty() ? Value::Null()
                                                                               : Value::String(message.Text));
    } else {
        Value parts = Value::Array();
        parts.Push(
            Value::Object().Add("type", Value::String("text")).Add("text", Value::String(message.Text)));
        for (const auto& image : message.Images) {
            std::vector<uint8_t> bytes(image.Data.begin(), image.Data.end());
            std::string url = "data:" + image.MimeType + ";base64," + vt::Convert::ToBase64String(bytes);
            parts.Push(Value::Object()
                           .Add("type", Value::String("image_url"))
                           .Add("image_url", Value::Object().Add("url", Value::String(std::move(url)))));
        }
        item.Add("content", std::move(parts));
    }
    if (!message.ToolCalls.empty()) {
        Value calls = Value::Array();
        for (const auto& call : message.ToolCalls)
            calls.Push(Value::Object()
                           .Add("id", Value::String(call.Id))
                           .Add("type", Value::String("function"))
                           .Add("function", Value::Object()
                                                .Add("name", Value::String(call.Name))
                                                .Add("arguments", Value::String(call.Arguments))));
        item.Add("tool_calls", std::move(calls));
    }
    if (message.Role == "tool") item.Add("tool_call_id", Value::String(message.ToolCallId));
    return item;
}

std::string StringMember(const Value& object, std::string_view name) {
    const Value* member = object.TryGetProperty(name);
    return member && member->ValueKind() == vt::json::JsonValueKind::String ? member->GetString()
                                                                            : std::string();
}

std::string Shortened(std::string text, size_t max) {
    if (text.size() > max) text = text.substr(0, max) + "…";
    return text;
}

// Fails the answer with a sentence naming the status and what the server said about it.
vt::Task<> EnsureSuccess(std::shared_ptr<vt::http::HttpResponseMessage> response,
                         vt::CancellationToken cancellation) {
    if (response->IsSuccessStatusCode()) co_return;
    int32_t status = static_cast<int32_t>(response->StatusCode());
    std::string said;
    try {
        said = co_await response->Content()->ReadAsStringAsync(cancellation);
    } catch (const vt::Exception&) {
    }
    std::string message = "The model server answered with status " + std::to_string(status);
    if (status == 401 || status == 403) message += " (the API key was refused)";
    message += said.empty() ? std::string(".") : ": " + Shortened(said, 300);
    throw vt::HttpRequestException(message, {}, status);
}

// Joins the streamed fragments of the tool calls of one answer, by their index.
class ToolCallJoiner {
public:
    void Take(const Value& fragments) {
        for (const auto& fragment : fragments.EnumerateArray()) {
            int32_t index = 0;
            if (const Value* at = fragment.TryGetProperty("index")) index = at->TryGetInt32().value_or(0);
            auto& call = m_calls[index];
            std::string id = StringMember(fragment, "id");
            if (!id.empty()) call.Id = id;
            if (const Value* function = fragment.TryGetProperty("function");
                function && function->ValueKind() == vt::json::JsonValueKind::Object) {
                call.Name += StringMember(*function, "name");
                call.Arguments += StringMember(*function, "arguments");
            }
        }
    }
    std::vector<ModelToolCall> Take() {
        std::vector<ModelToolCall> calls;
        for (auto& [index, call] : m_calls) {
            if (call.Id.empty()) call.Id = "call_" + std::to_string(index);
            calls.push_back(std::move(call));
        }
        m_calls.clear();
        return calls;
    }
    bool Empty() const { return m_calls.empty(); }

private:
    std::map<int32_t, ModelToolCall> m_calls;
};

// Splits a streamed body into lines, refusing a line longer than the cap. A line is a view into the
// reader's buffer, good until more is taken; the buffer keeps its capacity, so a stream of short events
// allocates nothing per line.
class EventLines {
public:
    explicit EventLines(size_t maxLineBytes) : m_maxLineBytes(maxLineBytes) {}

    // The next whole line (the last one at the end need not end in a line break); nothing when more
    // must be taken first, or at the end.
    std::optional<std::string_view> Next() {
        size_t end = m_buffer.find('\n', m_start);
        if (end != std::string::npos) {
            std::string_view line(m_buffer.data() + m_start, end - m_start);
            m_start = end + 1;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            return line;
        }
        if (m_buffer.size() - m_start > m_maxLineBytes)
            throw vt::InvalidDataException("The model server sent a line longer than " +
                                           std::to_string(m_maxLineBytes / 1024) +
                                           " KiB; the answer was given up.");
        if (m_ended && m_start < m_buffer.size()) {
            std::string_view rest(m_buffer.data() + m_start, m_buffer.size() - m_start);
            m_start = m_buffer.size();
            return rest;
        }
        return std::nullopt;
    }
    // What the body sent next; empty at its end.
    void Take(std::string_view chunk) {
        if (chunk.empty()) {
            m_ended = true;
            return;
        }
        m_buffer.erase(0, m_start);
        m_start = 0;
        m_buffer.append(chunk);
    }
    bool Ended() const { return m_ended && m_start >= m_buffer.size(); }

private:
    size_t m_maxLineBytes;
    std::string m_buffer;
    size_t m_start = 0;
    bool m_ended = false;
};

// Gives an answer up when the server sends nothing for the idle time: one linked cancellation and one
// periodic check for the whole answer, and a time stamp each read moves on, so reading costs no timer.
class IdleWatch {
public:
    IdleWatch(const vt::CancellationToken& outer, vt::TimeSpan timeout)
        : m_source(vt::CancellationTokenSource::CreateLinkedTokenSource({outer})), m_timeout(timeout),
          m_last(vt::TimeProvider::System().GetTimestamp()) {
        if (timeout <= vt::TimeSpan::Zero() || timeout == vt::TimeSpan::InfiniteTimeSpan()) return;
        // Checked four times per idle time: a stall ends between one and one and a quarter of it.
        vt::TimeSpan period = std::max(timeout / 4, vt::TimeSpan::FromMilliseconds(1));
        m_timer = vt::TimeProvider::System().CreateTimer([this] { Check(); }, period, period);
    }
    IdleWatch(const IdleWatch&) = delete;
    IdleWatch& operator=(const IdleWatch&) = delete;
    ~IdleWatch() {
        if (m_timer) m_timer->Dispose();
    }

    vt::CancellationToken Token() const { return m_source.Token(); }
    void Touch() { m_last.store(vt::TimeProvider::System().GetTimestamp(), std::memory_order_relaxed); }
    bool TimedOut() const { return m_timedOut.load(); }

private:
    void Check() {
        if (m_timedOut.load() ||
            vt::TimeProvider::System().GetElapsedTime(m_last.load(std::memory_order_relaxed)) < m_timeout)
            return;
        m_timedOut.store(true);
        m_source.Cancel();
    }

    vt::CancellationTokenSource m_source;
    vt::TimeSpan m_timeout;
    std::atomic<int64_t> m_last;
    std::atomic<bool> m_timedOut{false};
    std::unique_ptr<vt::ITimer> m_timer;
};

// The common event of a streamed answer, a piece of text, read without building a document: only
// choices[0].delta.content and choices[0].finish_reason are taken, into buffers kept across events. An
// event holding anything more (tool calls, an error, several choices, a top level that is no object) is
// marked, and left to the document reader.
class TextEventHandler {
public:
    static constexpr std::size_t max_array_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_object_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_string_size = static_cast<std::size_t>(-1);
    static constexpr std::size_t max_key_size = static_cast<std::size_t>(-1);

    void Reset() {
        m_roles.clear();
        m_content.clear();
        m_reason.clear();
        m_hasReason = false;
        m_hasContent = false;
        m_choices = 0;
        m_other = false;
        m_target = Target::None;
        m_inString = false;
        m_inKey = false;
    }

    bool Other() const { return m_other; }
    const std::string& Content() const { return m_content; }
    const std::string& Reason() const { return m_reason; }

    bool on_document_begin(boost::json::error_code&) { return true; }
    bool on_document_end(boost::json::error_code&) { return true; }
    bool on_object_begin(boost::json::error_code&) { return Open(true); }
    bool on_object_end(std::size_t, boost::json::error_code&) { return Close(); }
    bool on_array_begin(boost::json::error_code&) { return Open(false); }
    bool on_array_end(std::size_t, boost::json::error_code&) { return Close(); }
    bool on_key_part(boost::json::string_view part, std::size_t, boost::json::error_code&) {
        KeyPart(part);
        return true;
    }
    bool on_key(boost::json::string_view part, std::size_t, boost::json::error_code&) {
        KeyPart(part);
        m_inKey = false;
        return true;
    }
    bool on_string_part(boost::json::string_view part, std::size_t, boost::json::error_code&) {
        StringPart(part);
        return true;
    }
    bool on_string(boost::json::string_view part, std::size_t, boost::json::error_code&) {
        StringPart(part);
        m_inString = false;
        return true;
    }
    bool on_number_part(boost::json::string_view, boost::json::error_code&) { return Scalar(); }
    bool on_int64(int64_t, boost::json::string_view, boost::json::error_code&) { return Scalar(); }
    bool on_uint64(uint64_t, boost::json::string_view, boost::json::error_code&) { return Scalar(); }
    bool on_double(double, boost::json::string_view, boost::json::error_code&) { return Scalar(); }
    bool on_bool(bool, boost::json::error_code&) { return Scalar(); }
    bool on_null(boost::json::error_code&) { return Scalar(); }
    bool on_comment_part(boost::json::string_view, boost::json::error_code&) { return true; }
    bool on_comment(boost::json::string_view, boost::json::error_code&) { return true; }

private:
    // What a container is, as far as this reader cares.
    enum class Role : uint8_t { Ignored, Event, Choices, Choice, Delta };
    enum class Target : uint8_t { None, Content, Reason };

    Role Parent() const { return m_roles.empty() ? Role::Ignored : m_roles.back(); }

    bool Open(bool object) {
        Role role = Role::Ignored;
        if (m_roles.empty()) {
            role = object ? Role::Event : Role::Ignored;
            if (!object) m_other = true;
        } else if (Parent() == Role::Event && m_key == "choices" && !object) {
            role = Role::Choices;
        } else if (Parent() == Role::Choices && object) {
            if (++m_choices > 1) m_other = true;
            role = Role::Choice;
        } else if (Parent() == Role::Choice && m_key == "delta" && object) {
            role = Role::Delta;
        } else {
            CheckMember();
        }
        m_roles.push_back(role);
        return true;
    }
    bool Close() {
        m_roles.pop_back();
        return true;
    }
    bool Scalar() {
        CheckMember();
        return true;
    }
    // A member of the event or of a delta that only the document reader understands.
    void CheckMember() {
        if ((Parent() == Role::Event && m_key == "error") ||
            (Parent() == Role::Delta && m_key == "tool_calls") || Parent() == Role::Choices)
            m_other = true;
    }
    void KeyPart(boost::json::string_view part) {
        if (!m_inKey) {
            m_key.clear();
            m_inKey = true;
        }
        m_key.append(part.data(), part.size());
    }
    void StringPart(boost::json::string_view part) {
        if (!m_inString) {
            m_inString = true;
            m_target = Target::None;
            if (Parent() == Role::Delta && m_key == "content") {
                m_target = Target::Content;
                if (m_hasContent) m_other = true;
                m_hasContent = true;
            } else if (Parent() == Role::Choice && m_key == "finish_reason") {
                m_target = Target::Reason;
                if (m_hasReason) m_other = true;
                m_hasReason = true;
            } else {
                CheckMember();
            }
        }
        if (m_target == Target::Content) m_content.append(part.data(), part.size());
        if (m_target == Target::Reason) m_reason.append(part.data(), part.size());
    }

    std::vector<Role> m_roles;
    std::string m_key;
    std::string m_content;
    std::string m_reason;
    bool m_hasContent = false;
    bool m_hasReason = false;
    int32_t m_choices = 0;
    bool m_other = false;
    Target m_target = Target::None;
    bool m_inString = false;
    bool m_inKey = false;
};

// Reads text events with one parser kept for the whole answer, so its working memory is made once.
class TextEventReader {
public:
    TextEventReader() : m_parser(Options()) {}

    // The handler with what the event held, or null when the document reader must read it (it holds
    // more than text, or is not valid JSON, whose failure the document reader words).
    const TextEventHandler* Read(std::string_view data) {
        m_parser.reset();
        m_parser.handler().Reset();
        boost::json::error_code error;
        size_t consumed = m_parser.write_some(false, data.data(), data.size(), error);
        if (error || consumed < data.size() || m_parser.handler().Other()) return nullptr;
        return &m_parser.handler();
    }

private:
    static boost::json::parse_options Options() {
        boost::json::parse_options options;
        options.max_depth = 64;
        return options;
    }

    boost::json::basic_parser<TextEventHandler> m_parser;
};

} // namespace

ChatCompletionsClient::ChatCompletionsClient(ModelEndpoint endpoint, std::string model,
                                             ChatCompletionsOptions options)
    : m_endpoint(std::move(endpoint)), m_model(std::move(model)), m_options(options) {
    LocalEndpointGate::EnsureLocalEndpoint(m_endpoint.BaseUrl);
    auto handler = std::make_shared<vt::http::CurlHandler>();
    // The name was checked above; the address it resolved to is checked here, on every connection.
    handler->SetPeerAddressValidation(
        [](const std::string& address) { return LocalEndpointGate::IsLocalPeerAddress(address); });
    handler->SetServerCertificateCustomValidation(
        [pin = m_endpoint.CertificatePin](const vt::http::ServerCertificate& certificate,
                                          bool platformAccepted) {
            return ValidateCertificate(pin, certificate.Sha256Fingerprint, platformAccepted);
        });
    handler->SetUseProxy(false);
    handler->SetAllowAutoRedirect(false);
    m_http = std::make_shared<vt::http::HttpClient>(handler);
}

ChatCompletionsClient::~ChatCompletionsClient() = default;

bool ChatCompletionsClient::ValidateCertificate(
    const std::optional<std::string>& certificatePin,
    const std::optional<std::array<uint8_t, 32>>& certificateSha256, bool platformAccepted) {
    if (platformAccepted) return true;
    if (!certificateSha256 || !certificatePin || certificatePin->empty()) return false;
    std::string pin;
    for (char c : *certificatePin)
        if (c != ':') pin += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return pin == vt::Convert::ToHexString(*certificateSha256);
}

std::string ChatCompletionsClient::Address(std::string_view relative) const {
    std::string base = m_endpoint.BaseUrl;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/" + std::string(relative);
}

std::string ChatCompletionsClient::RequestBody(const std::vector<CompletionMessage>& messages,
                                               const std::vector<ToolDeclaration>& tools) const {
    Value body = Value::Object();
    body.Add("model", Value::String(m_model));
    body.Add("stream", Value::Bool(true));
    Value list = Value::Array();
    for (const auto& message : messages)
        list.Push(MessageJson(message));
    body.Add("messages", std::move(list));
    if (!tools.empty()) {
        Value declared = Value::Array();
        for (const auto& tool : tools)
            declared.Push(Value::Object()
                              .Add("type", Value::String("function"))
                              .Add("function", Value::Object()
                                                   .Add("name", Value::String(tool.Name))
                                                   .Add("description", Value::String(tool.Description))
                                                   .Add("parameters", tool.Parameters)));
        body.Add("tools", std::move(declared));
    }
    return vt::json::Serialize(body);
}

vt::AsyncGenerator<CompletionUpdate>
ChatCompletionsClient::StreamAsync(std::vector<CompletionMessage> messages,
                                   std::vector<ToolDeclaration> tools, vt::CancellationToken cancellation) {
    auto request = std::make_shared<vt::http::HttpRequestMessage>(vt::http::HttpMethod::Post(),
                                                                  Address("chat/completions"));
    request->Headers().TryAddWithoutValidation(
        "Authorization", "Bearer " + m_endpoint.ApiKey.value_or(std::string(PlaceholderKey)));
    request->Headers().TryAddWithoutValidation("Accept", "text/event-stream");
    request->SetContent(
        std::make_shared<vt::http::StringContent>(RequestBody(messages, tools), "application/json"));
    auto response = co_await m_http->SendAsync(request, vt::http::HttpCompletionOption::ResponseHeadersRead,
                                               cancellation);
    co_await EnsureSuccess(response, cancellation);
    auto stream = co_await response->Content()->ReadAsStreamAsync(cancellation);
    IdleWatch idle(cancellation, m_options.IdleTimeout);
    EventLines lines(m_options.MaxLineBytes);
    TextEventReader texts;
    ToolCallJoiner calls;
    bool finished = false;
    for (;;) {
        std::optional<std::string_view> line = lines.Next();
        if (!line) {
            if (lines.Ended()) break;
            std::string chunk;
            try {
                chunk = co_await stream->ReadAsync(64 * 1024, idle.Token());
            } catch (const vt::OperationCanceledException&) {
                if (cancellation.IsCancellationRequested() || !idle.TimedOut()) throw;
                throw vt::TimeoutException(
                    "The model server sent nothing for " +
                    std::to_string(static_cast<int64_t>(m_options.IdleTimeout.TotalSeconds())) +
                    " seconds; the answer was given up.");
            }
            idle.Touch();
            lines.Take(chunk);
            continue;
        }
        if (!line->starts_with("data:")) continue;
        std::string_view data = line->substr(5);
        while (!data.empty() && data.front() == ' ')
            data.remove_prefix(1);
        if (data == "[DONE]") {
            if (!calls.Empty()) {
                CompletionUpdate last;
                last.ToolCalls = calls.Take();
                last.FinishReason = "tool_calls";
                co_yield std::move(last);
            }
            co_return;
        }
        if (const TextEventHandler* text = texts.Read(data)) {
            if (!text->Content().empty()) {
                CompletionUpdate piece;
                piece.Text = text->Content();
                co_yield std::move(piece);
            }
            if (!text->Reason().empty()) {
                finished = true;
                CompletionUpdate last;
                last.ToolCalls = calls.Take();
                last.FinishReason = text->Reason();
                co_yield std::move(last);
            }
            continue;
        }
        Value event;
        try {
            event = vt::json::Parse(data);
        } catch (const vt::Exception& failure) {
            throw vt::InvalidDataException("The model server sent an event that is not JSON: " +
                                           Shortened(std::string(data), 120));
        }
        // Valid JSON of another shape carries nothing of an answer.
        if (event.ValueKind() != vt::json::JsonValueKind::Object) continue;
        if (const Value* error = event.TryGetProperty("error"))
            throw vt::HttpRequestException("The model server reported an error: " +
                                           (error->ValueKind() == vt::json::JsonValueKind::Object
                                                ? StringMember(*error, "message")
                                                : error->GetRawText()));
        const Value* choices = event.TryGetProperty("choices");
        if (!choices || choices->ValueKind() != vt::json::JsonValueKind::Array) continue;
        for (const auto& choice : choices->EnumerateArray()) {
            if (const Value* delta = choice.TryGetProperty("delta");
                delta && delta->ValueKind() == vt::json::JsonValueKind::Object) {
                std::string text = StringMember(*delta, "content");
                if (!text.empty()) {
                    // Named rather than a braced temporary: g++ 12 mishandles those in a co_yield.
                    CompletionUpdate piece;
                    piece.Text = std::move(text);
                    co_yield std::move(piece);
                }
                if (const Value* fragments = delta->TryGetProperty("tool_calls");
                    fragments && fragments->ValueKind() == vt::json::JsonValueKind::Array)
                    calls.Take(*fragments);
            }
            std::string reason = StringMember(choice, "finish_reason");
            if (!reason.empty()) {
                finished = true;
                CompletionUpdate last;
                last.ToolCalls = calls.Take();
                last.FinishReason = std::move(reason);
                co_yield std::move(last);
            }
        }
    }
    // A server may close without "[DONE]" once it has given its finish reason; before that the answer
    // was cut short.
    if (!finished) throw vt::IOException("The model server's answer ended before it was complete.");
}

vt::Task<std::vector<std::string>>
ChatCompletionsClient::ListModelsAsync(vt::CancellationToken cancellation) {
    auto request =
        std::make_shared<vt::http::HttpRequestMessage>(vt::http::HttpMethod::Get(), Address("models"));
    request->Headers().TryAddWithoutValidation(
        "Authorization", "Bearer " + m_endpoint.ApiKey.value_or(std::string(PlaceholderKey)));
    auto response = co_await m_http->SendAsync(request, vt::http::HttpCompletionOption::ResponseContentRead,
                                               cancellation);
    co_await EnsureSuccess(response, cancellation);
    std::string text = co_await response->Content()->ReadAsStringAsync(cancellation);
    Value list;
    try {
        list = vt::json::Parse(text);
    } catch (const vt::Exception&) {
        throw vt::InvalidDataException("The model server's list of models is not JSON.");
    }
    std::vector<std::string> ids;
    if (const Value* data = list.TryGetProperty("data");
        data && data->ValueKind() == vt::json::JsonValueKind::Array)
        for (const auto& model : data->EnumerateArray()) {
            std::string id = StringMember(model, "id");
            if (!id.empty()) ids.push_back(std::move(id));
        }
    co_return ids;
}

CompletionMessage ToCompletionMessage(const ChatMessage& message) {
    CompletionMessage converted;
    converted.Role = message.Role == ChatRole::System      ? "system"
                     : message.Role == ChatRole::Assistant ? "assistant"
                                                           : "user";
    converted.Text = message.Text;
    for (const auto& image : message.Images)
        converted.Images.push_back(image);
    return converted;
}

} // namespace Vantrel::Chat
