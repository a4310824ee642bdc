#pragma once

#include "vt/cancellation.h"
#include "vt/task.h"

#include <optional>
#include <string>

namespace Vantrel::Identity {

// Where HTTP handlers get the signed-in user's access token.
class IAccessTokenSource {
public:
    virtual ~IAccessTokenSource() = default;
    // The token's text, or none when no token can be had (signed out, or the acquisition was canceled).
    virtual vt::Task<std::optional<std::string>> GetAccessTokenAsync(vt::CancellationToken cancellation) = 0;
    // Why the last token asked for could not be had while the user stays signed in (a renewal that
    // failed), as a sentence; none when nobody is signed in or nothing failed.
    virtual std::optional<std::string> RenewalFailure() const { return std::nullopt; }
    // Why the source signed the user out by itself (the grant was withdrawn, the identity service's
    // answer could not be used), as a sentence; none while signed in or after the user signed out.
    virtual std::optional<std::string> SignedOutReason() const { return std::nullopt; }
};

} // namespace Vantrel::Identity
