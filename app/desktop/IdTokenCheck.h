#pragma once

// Checking the id token the token endpoint answers with before anything of it is shown or kept: who
// signed it (the provider's published keys), who issued it, whom it is for, and when.

#include "vt/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Identity::detail {

// What the authority's discovery document says about its id tokens.
struct OpenIdProvider {
    // The "issuer" as published; a multi-tenant authority names "{tenantid}" in it.
    std::string Issuer;
    // The "keys" array of the key set its "jwks_uri" names; none when it publishes no key set.
    std::optional<vt::json::Value> Keys;
    // Whether the browser's answers name the service that sent them ("iss", as its
    // "authorization_response_iss_parameter_supported" says).
    bool AnswersNameIssuer = false;
};

struct IdTokenRules {
    std::string ClientId;
    // The authorize request's nonce; none on a renewal, which carries none.
    std::optional<std::string> Nonce;
    int64_t NowSeconds = 0;
};

// How far the clocks of this machine and the service may disagree.
constexpr int64_t ClockSkewSeconds = 300;

// The token's claims when every check holds; otherwise SignInException with the reason as a sentence
// (never quoting the token).
vt::json::Value CheckIdToken(std::string_view token, const OpenIdProvider& provider, const IdTokenRules& rules);

// Why the browser's answer, with the "iss" it carried (none when it carried none), cannot be from this
// provider: an issuer named must be this provider's, and one that says its answers name it must name
// it. None when the answer may be used.
std::optional<std::string> AnswerIssuerRefusal(const std::optional<std::string>& issuer,
                                               const OpenIdProvider& provider);

// Whether the token is signed by a key the provider's key set does not hold (the set may have been
// renewed since it was read).
bool NamesUnknownKey(std::string_view token, const OpenIdProvider& provider);

} // namespace Vantrel::Identity::detail
