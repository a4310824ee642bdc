#include "Application/Relay/HttpRelayTransport.h"

#include "Application/AddressRules.h"
#include "Application/ForeignText.h"
#include "Application/Relay/RelayEnvelopeJson.h"
#include "Application/Relay/RelayVersion.h"
#include "Identity/BearerTokenHandler.h"

#include "vt/culture.h"
#include "vt/exception.h"
#include "vt/format.h"
#include "vt/json_bind.h"
#include "vt/json_reader.h"
#include "vt/json_writer.h"
#include "vt/task_combinators.h"

#include <fmt/format.h>

namespace Vantrel::Application::Relay {

namespace {

using vt::http::HttpClient;

// "The install at host:port", or "The install" for a client without a base address.
std::string InstallText(const HttpClient& client) {
    if (!client.BaseAddress() || !client.BaseAddress()->IsAbsoluteUri()) return "The install";
    return "The install at " + client.BaseAddress()->Authority();
}

RelayFault TransportFault(std::string code, std::string message) {
    return RelayFault{.Code = std::move(code), .Message = std::move(message)};
}

RelayFault StatusFault(const HttpClient& client, int status) {
    auto answer = [status](const char* code) {
        return TransportFault(code, fmt::format("The relay answered HTTP {}.", status));
    };
    switch (status) {
    case 400:
        return answer("bad_request");
    case 401:
        return answer("unauthorized");
    case 403:
        return answer("forbidden");
    case 404:
        return answer("unknown_method");
    case 502:
    case 504:
        return TransportFault("unreachable",
                              fmt::format("{} could not be reached (HTTP {} from a gateway); try again.",
                                          InstallText(client), status));
    case 503:
        return answer("unavailable");
    default:
        return answer("failed");
    }
}

// A redirect away from the install's own address is not followed: the call would go, with what it
// carries, to whoever the redirect names.
RelayFault RedirectFault(const HttpClient& client, int status, const std::optional<std::string>& target) {
    return TransportFault(
        "failed", fmt::format("{} sent the call elsewhere (HTTP {}{}), and the program sends its calls "
                              "only to the install's own address; check the address it is set up with.",
                              InstallText(client), status, target ? " to " + *target : std::string()));
}

// The bearer handler answered for want of a token: the call never left this machine. Signed in still,
// the token could not be renewed, and the sentence says why; signed out by the sign-in itself, its own
// sentence says why.
RelayFault NotSignedInFault(const std::optional<std::string>& renewalFailure,
                            const std::optional<std::string>& signedOutReason) {
    if (signedOutReason) return TransportFault("unauthorized", *signedOutReason);
    if (renewalFailure)
        return TransportFault("unauthorized", Identity::BearerTokenHandler::NotRenewedSentence(*renewalFailure));
    return TransportFault("unauthorized", "You are signed out, so the call was not sent; sign in again.");
}

constexpr std::string_view NoAnswerWithin = " did not answer within ";

RelayFault TimeoutFault(const HttpClient& client) {
    auto seconds = vt::ToString(client.Timeout().TotalSeconds(), "0.#", vt::CultureInfo::InvariantCulture());
    return TransportFault("unreachable", fmt::format("{}{}{} seconds; try again.", InstallText(client),
                                                     NoAnswerWithin, seconds));
}

RelayFault ConnectionFault(const HttpClient& client) {
    return TransportFault("unreachable",
                          InstallText(client) + " could not be reached; check the connection and try again.");
}

// Longest texts taken from an install's reply or headers; the rest is cut off.
constexpr size_t MaxFaultMessage = 500;
constexpr size_t MaxFaultName = 200;
constexpr size_t MaxVersion = 64;
// Replies up to this size are read and bound on the network's thread, where they arrive; bigger ones
// move to the pool first, so that other transfers do not wait for them.
constexpr size_t MaxBytesReadOnNetworkThread = 64 * 1024;

RelayFault TooLargeFault(const HttpClient& client, const RelayCall& call) {
    return TransportFault("failed", fmt::format("{}'s reply to {}.{} is larger than the limit of {} MiB.",
                                                InstallText(client), call.Port, call.Method,
                                                MaxReplyBytes / (1024 * 1024)));
}

// A fault as the install sent it, made fit for a sentence: texts cut and without control characters,
// a code when it gave none and a sentence of its own when it said nothing.
RelayFault InstallFault(RelayFault fault, const HttpClient& client, const RelayCall& call) {
    fault.Code = ForeignText::Printable(fault.Code, MaxFaultName);
    if (fault.Code.empty()) fault.Code = "failed";
    fault.Message = ForeignText::Printable(fault.Message, MaxFaultMessage);
    if (fault.Message.empty())
        fault.Message = fmt::format("{} reported a failure of {}.{} without saying what went wrong.",
                                    InstallText(client), call.Port, call.Method);
    if (fault.Type) fault.Type = ForeignText::Printable(*fault.Type, MaxFaultName);
    return fault;
}

// The members of a reply the program reads; anything else an install sends is checked and let go.
constexpr std::string_view FaultMember[] = {"fault"};

// The body as a reply, or none when it is empty, not well-formed or not a reply object. The reply's
// value is taken out of the parsed tree, not copied; a list value goes to `elements` element by element
// as it is read when given. Of the fault only its own texts are kept, and nothing else the reply holds,
// so that a large reply costs no more than its value.
std::optional<RelayReply> TryReadReply(std::string_view body, vt::json::ElementSink* elements) {
    if (body.empty()) return std::nullopt;
    const auto& options = RelayEnvelopeJson();
    auto readerOptions = options.ToReaderOptions();
    readerOptions.MaxBytes = MaxReplyBytes;
    const vt::json::PartialRead partial{
        .Kept = FaultMember, .KeptDepth = 1, .Streamed = "value", .Sink = elements};
    try {
        return ReadRelayReply(vt::json::Parse(body, readerOptions, partial), options);
    } catch (const vt::JsonException&) {
        return std::nullopt;
    }
}

// The call's envelope as JSON text, written into room for a typical one from the start rather than
// growing into it.
std::string EnvelopeText(const RelayCall& call) {
    constexpr size_t TypicalEnvelopeBytes = 512;
    std::string room;
    room.reserve(TypicalEnvelopeBytes);
    const auto& options = RelayEnvelopeJson();
    vt::json::Writer writer(options.ToWriterOptions(), std::move(room));
    vt::json::Write(writer, call, options);
    return writer.TakeOutput();
}

// Whether the call only reads, so that sending it twice does no more than sending it once: the
// operations of a port named for reading (its name ends in "Queries" or "Reads") change nothing.
bool IsRead(const RelayCall& call) {
    const std::string_view port = call.Port;
    return port.ends_with("Queries") || port.ends_with("Reads");
}

// Sends the call and reads the answer; with `readValue`, the value of a reply without a fault goes to it
// instead of into the reply, and a small reply is read where it arrived, on the network's thread.
vt::Task<RelayReply> SendCoreAsync(std::shared_ptr<HttpClient> client, std::optional<vt::Uri> endpoint,
                                   RelayCall call, vt::CancellationToken cancellation,
                                   IRelayTransport::ValueReader readValue) {
    // Building the request is the program's own work: its failures propagate.
    auto request = std::make_shared<vt::http::HttpRequestMessage>(vt::http::HttpMethod::Post(),
                                                                   std::move(endpoint));
    auto content = std::make_shared<vt::http::ByteArrayContent>(EnvelopeText(call));
    content->Headers().SetContentType(vt::http::MediaTypeHeaderValue{"application/json", std::nullopt});
    request->SetContent(std::move(content));
    // The body is refused as it arrives once past the limit, not read whole first.
    request->SetMaxResponseContentBufferSize(static_cast<int64_t>(MaxReplyBytes));
    // The call and its token go only to the install's own address.
    request->SetFollowsRedirectsElsewhere(false);
    // A read goes out again when the install let its connection go as the call left.
    request->SetIdempotent(IsRead(call));

    std::optional<RelayFault> failure;
    std::optional<RelayReply> reply;
    try {
        auto sending = readValue.Read
                           ? client->SendOnNetworkThreadAsync(
                                 request, vt::http::HttpCompletionOption::ResponseContentRead, cancellation)
                           : client->SendAsync(request, vt::http::HttpCompletionOption::ResponseContentRead,
                                               cancellation);
        auto response = co_await sending.ConfigureAwait(false);
        // The client has read the whole body by now; it is taken out of the response, not copied.
        auto bytes = response->Content()->TryTakeBufferedBytes();
        if (!bytes) {
            auto read = co_await response->Content()->ReadAsByteArrayAsync(cancellation).ConfigureAwait(false);
            bytes.emplace(read.begin(), read.end());
        }
        int status = static_cast<int>(response->StatusCode());
        const bool notSent = Identity::BearerTokenHandler::IsNotSignedInAnswer(*response);
        const auto renewalFailure = Identity::BearerTokenHandler::RenewalFailureOf(*response);
        const auto signedOutReason = Identity::BearerTokenHandler::SignedOutReasonOf(*response);
        std::optional<std::string> redirectedTo;
        if (status >= 300 && status <= 399) {
            if (const auto* values = response->Headers().TryGetValues("Location"); values && !values->empty())
                redirectedTo = ForeignText::Printable(values->front(), MaxFaultName);
        }
        std::optional<std::string> installVersion;
        if (const auto* values = response->Headers().TryGetValues(HttpRelayTransport::VersionHeader);
            values && !values->empty())
            installVersion = ForeignText::Printable(values->front(), MaxVersion);
        response.reset();

        if (readValue.Read && bytes->size() > MaxBytesReadOnNetworkThread) co_await vt::Yield();
        reply = TryReadReply(*bytes, readValue.Elements);
        bytes.reset();
        bool usable = reply && (reply->Fault || (status >= 200 && status <= 299));
        if (notSent)
            reply = RelayReply::Failed(NotSignedInFault(renewalFailure, signedOutReason));
        else if (!usable && status >= 300 && status <= 399)
            reply = RelayReply::Failed(RedirectFault(*client, status, redirectedTo));
        else if (!usable)
            reply = RelayReply::Failed(StatusFault(*client, status));
        else if (reply->Fault)
            reply->Fault = InstallFault(std::move(*reply->Fault), *client, call);
        if (reply->Fault)
            reply->Fault =
                RelayVersion::Reconcile(*reply->Fault, call, installVersion, RelayVersion::Client());
    } catch (const vt::OperationCanceledException&) {
        // The caller's cancellation stays a cancellation; any other is the client's time-out.
        if (cancellation.IsCancellationRequested()) throw;
        failure = TimeoutFault(*client);
    } catch (const vt::HttpRequestException& error) {
        failure = error.HttpRequestError() == vt::HttpRequestError::ConfigurationLimitExceeded
                      ? TooLargeFault(*client, call)
                      : ConnectionFault(*client);
    } catch (const vt::IOException&) {
        failure = ConnectionFault(*client);
    }
    if (failure) co_return RelayReply::Failed(std::move(*failure));
    // Outside the handlers above: what the reader throws is the caller's, not a transport failure.
    if (readValue.Read && !reply->Fault && reply->Value) {
        readValue.Read(*reply->Value);
        reply->Value.reset();
    }
    co_return std::move(*reply);
}

} // namespace

bool HttpRelayTransport::TimedOut(const RelayFault& fault) {
    // The transport's own faults carry no type; an install's fault that happens to say the same words does.
    return fault.Code == "unreachable" && !fault.Type && fault.Message.find(NoAnswerWithin) != std::string::npos;
}

HttpRelayTransport::HttpRelayTransport(std::shared_ptr<vt::http::HttpClient> client, std::string pathPrefix)
    : m_client(std::move(client)) {
    vt::ArgumentException::ThrowIfNull(m_client, "client");
    if (const auto& base = m_client->BaseAddress()) {
        if (auto refusal = AddressRules::Refusal(*base)) throw vt::ArgumentException(*refusal, "client");
    }
    m_endpoint.emplace(std::move(pathPrefix) + "call", vt::UriKind::RelativeOrAbsolute);
}

vt::Task<RelayReply> HttpRelayTransport::SendAsync(RelayCall call, vt::CancellationToken cancellation) {
    return SendCoreAsync(m_client, m_endpoint, std::move(call), std::move(cancellation), {});
}

vt::Task<RelayReply> HttpRelayTransport::SendReadingValueAsync(RelayCall call, vt::CancellationToken cancellation,
                                                               ValueReader readValue) {
    return SendCoreAsync(m_client, m_endpoint, std::move(call), std::move(cancellation), std::move(readValue));
}

} // namespace Vantrel::Application::Relay
