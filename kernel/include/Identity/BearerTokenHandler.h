#pragma once

// Puts the signed-in user's access token on every request of a client that talks to the install.
// Without a token nothing leaves the machine: the handler answers 401 "Not signed in" itself. A token
// is only ever sent over https, or over plain http to this machine, and never appears in a log line
// or an exception message.

#include "Identity/IAccessTokenSource.h"

#include "vt/http_handler.h"

#include <memory>
#include <optional>
#include <string>

namespace Vantrel::Identity {

class BearerTokenHandler final : public vt::http::DelegatingHandler {
public:
    // A missing token source throws ArgumentNullException ("tokens"). Without an inner handler the
    // requests go to a network handler of its own.
    explicit BearerTokenHandler(std::shared_ptr<IAccessTokenSource> tokens,
                                std::shared_ptr<vt::http::HttpMessageHandler> innerHandler = nullptr);

    // A request to an address that is neither https nor http to this machine throws
    // InvalidOperationException before any token is asked for.
    vt::Task<std::shared_ptr<vt::http::HttpResponseMessage>>
    SendAsync(std::shared_ptr<vt::http::HttpRequestMessage> request,
              vt::CancellationToken cancellation) override;

    // Whether the response is this handler's own answer to a request it did not send for want of a
    // token, rather than a 401 that came over the network.
    static bool IsNotSignedInAnswer(const vt::http::HttpResponseMessage& response);
    // Of such an answer, why no token could be had while the user stays signed in (the token source's
    // renewal failure); none when the user is signed out, or for any other response.
    static std::optional<std::string> RenewalFailureOf(const vt::http::HttpResponseMessage& response);
    // Of such an answer, why the token source signed the user out by itself (its sentence); none when
    // nobody was signed out so, or for any other response.
    static std::optional<std::string> SignedOutReasonOf(const vt::http::HttpResponseMessage& response);
    // What the user is told of a call not sent because the sign-in could not be renewed, with why.
    static std::string NotRenewedSentence(const std::string& renewalFailure);

private:
    std::shared_ptr<IAccessTokenSource> m_tokens;
};

} // namespace Vantrel::Identity
