#include "Chat/Agent/ChatCompletionsClient.h"

#include "Chat/Agent/LocalEndpointGate.h"

#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/http_client.h"
#include "vt/http_content.h"
#include "vt/http_handler.h"
#include "vt/http_message.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"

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

// Splits a streamed body into lines, refusing a line longer than the cap and a server that goes quiet.
class EventLineReader {
public:
    EventLineReader(std::shared_ptr<vt::http::ResponseStream> stream, const ChatCompletionsOptions& options)
        : m_stream(std::move(stream)), m_options(options) {}

    vt::Task<std::optional<std::string>> NextAsync(vt::CancellationToken cancellation) {
        for (;;) {
            size_t end = m_buffer.find('\n', m_start);
            if (end != std::string::npos) {
                std::string line = m_buffer.substr(m_start, end - m_start);
                m_start = end + 1;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                co_return line;
            }
            if (m_buffer.size() - m_start > m_options.MaxLineBytes) throw LineTooLong();
            if (m_ended) {
                if (m_start >= m_buffer.size()) co_return std::nullopt;
                std::string line = m_buffer.substr(m_start);
                m_start = m_buffer.size();
                co_return line;
            }
            m_buffer.erase(0, m_start);
            m_start = 0;
            auto idle = vt::CancellationTokenSource::CreateLinkedTokenSource({cancellation});
            idle.CancelAfter(m_options.IdleTimeout);
            std::string chunk;
            try {
                chunk = co_await m_stream->ReadAsync(64 * 1024, idle.Token());
            } catch (const vt::OperationCanceledException&) {
                if (cancellation.IsCancellationRequested()) throw;
                throw vt::TimeoutException(
                    "The model server sent nothing for " +
                    std::to_string(static_cast<int64_t>(m_options.IdleTimeout.TotalSeconds())) +
                    " seconds; the answer was given up.");
            }
            if (chunk.empty())
                m_ended = true;
            else
                m_buffer += chunk;
        }
    }

private:
    vt::InvalidDataException LineTooLong() const {
        return vt::InvalidDataException("The model server sent a line longer than " +
                                        std::to_string(m_options.MaxLineBytes / 1024) +
                                        " KiB; the answer was given up.");
    }

    std::shared_ptr<vt::http::ResponseStream> m_stream;
    const ChatCompletionsOptions& m_options;
    std::string m_buffer;
    size_t m_start = 0;
    bool m_ended = false;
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
    EventLineReader lines(stream, m_options);
    ToolCallJoiner calls;
    bool finished = false;
    for (;;) {
        auto line = co_await lines.NextAsync(cancellation);
        if (!line) break;
        if (line->rfind("data:", 0) != 0) continue;
        std::string_view data = std::string_view(*line).substr(5);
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
        Value event;
        try {
            event = vt::json::Parse(data);
        } catch (const vt::Exception& failure) {
            throw vt::InvalidDataException("The model server sent an event that is not JSON: " +
                                           Shortened(std::string(data), 120));
        }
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

} // namespace Vantrel::Chat
