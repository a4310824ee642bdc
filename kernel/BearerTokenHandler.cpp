#include "Identity/BearerTokenHandler.h"

#include "Application/AddressRules.h"

#include "vt/exception.h"
#include "vt/http_message.h"

namespace Vantrel::Identity {

namespace {

using vt::http::HttpMessageHandler;
using vt::http::HttpRequestMessage;
using vt::http::HttpResponseMessage;

// The content of the handler's own answer to a request it did not send: it tells that answer apart
// from any 401 the network brings, which could say anything.
class NotSentContent final : public vt::http::ByteArrayContent {
public:
    NotSentContent(std::optional<std::string> renewalFailure, std::optional<std::string> signedOutReason)
        : ByteArrayContent(std::string()), RenewalFailure(std::move(renewalFailure)),
          SignedOutReason(std::move(signedOutReason)) {}
    // Why no token could be had while the user stays signed in; none when signed out.
    const std::optional<std::string> RenewalFailure;
    // Why the token source signed the user out by itself, when it did.
    const std::optional<std::string> SignedOutReason;
};

// A token that could break out of its header line is refused without repeating it.
bool IsHeaderSafe(const std::string& token) {
    for (unsigned char c : token)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

vt::Task<std::shared_ptr<HttpResponseMessage>> SendWithTokenAsync(std::shared_ptr<IAccessTokenSource> tokens,
                                                                  std::shared_ptr<HttpMessageHandler> inner,
                                                                  std::shared_ptr<HttpRequestMessage> request,
                                                                  vt::CancellationToken cancellation) {
    auto token = co_await tokens->GetAccessTokenAsync(cancellation).ConfigureAwait(false);
    if (!token || token->empty()) {
        // Nothing is sent without a token: the relay turns this answer into the fault "unauthorized",
        // saying that nothing was sent.
        auto response = std::make_shared<HttpResponseMessage>(vt::http::HttpStatusCode::Unauthorized);
        response->SetReasonPhrase("Not signed in");
        response->SetContent(
            std::make_shared<NotSentContent>(tokens->RenewalFailure(), tokens->SignedOutReason()));
        response->SetRequestMessage(request);
        co_return response;
    }
    if (!IsHeaderSafe(*token))
        throw vt::InvalidOperationException(
            "The access token holds characters that cannot travel in an HTTP header; sign in again.");
    request->Headers().SetAuthorization(vt::http::AuthenticationHeaderValue{"Bearer", std::move(*token)});
    co_return co_await inner->SendAsync(request, cancellation).ConfigureAwait(false);
}

} // namespace

BearerTokenHandler::BearerTokenHandler(std::shared_ptr<IAccessTokenSource> tokens,
                                       std::shared_ptr<vt::http::HttpMessageHandler> innerHandler)
    : m_tokens(std::move(tokens)) {
    vt::ArgumentException::ThrowIfNull(m_tokens, "tokens");
    SetInnerHandler(innerHandler ? std::move(innerHandler) : std::make_shared<vt::http::CurlHandler>());
}

bool BearerTokenHandler::IsNotSignedInAnswer(const vt::http::HttpResponseMessage& response) {
    return dynamic_cast<const NotSentContent*>(response.Content().get()) != nullptr;
}

std::string BearerTokenHandler::NotRenewedSentence(const std::string& renewalFailure) {
    return "Your sign-in could not be renewed, so the call was not sent. " + renewalFailure + " Try again in a moment.";
}

std::optional<std::string> BearerTokenHandler::RenewalFailureOf(const vt::http::HttpResponseMessage& response) {
    const auto* content = dynamic_cast<const NotSentContent*>(response.Content().get());
    return content ? content->RenewalFailure : std::nullopt;
}

std::optional<std::string>
BearerTokenHandler::SignedOutReasonOf(const vt::http::HttpResponseMessage& response) {
    const auto* content = dynamic_cast<const NotSentContent*>(response.Content().get());
    return content ? content->SignedOutReason : std::nullopt;
}

vt::Task<std::shared_ptr<HttpResponseMessage>>
BearerTokenHandler::SendAsync(std::shared_ptr<HttpRequestMessage> request,
                              vt::CancellationToken cancellation) {
    try {
        vt::ArgumentException::ThrowIfNull(request, "request");
        const auto& address = request->RequestUri();
        if (!address)
            throw vt::InvalidOperationException(
                "The request has no address; a bearer token is sent only to an install.");
        if (auto refusal = Application::AddressRules::Refusal(*address))
            throw vt::InvalidOperationException(*refusal + " No access token is sent there.");
    } catch (...) {
        return vt::Task<std::shared_ptr<HttpResponseMessage>>::FromException(std::current_exception());
    }
    // A request that carries its own authorisation goes on as it is, and no token is asked for.
    if (request->Headers().Contains("Authorization"))
        return DelegatingHandler::SendAsync(std::move(request), cancellation);
    return SendWithTokenAsync(m_tokens, InnerHandler(), std::move(request), std::move(cancellation));
}

} // namespace Vantrel::Identity
