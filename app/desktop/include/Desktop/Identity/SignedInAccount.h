#pragma once

// The records a sign-in session hands out: who is signed in, and an access token with its expiry.

#include "vt/datetime.h"
#include "vt/enum.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace Vantrel::Identity {

VT_DEFINE_ENUM(SignInState, int32_t, "Vantrel.Identity.SignInState", (SignedOut, SigningIn, SignedIn))

struct SignedInAccount {
    std::string DisplayName;
    // The user principal name.
    std::string Upn;
    std::string TenantName;
    std::string TenantDomain;
    std::optional<std::string> Oid;
    std::optional<std::string> TenantId;

    friend bool operator==(const SignedInAccount&, const SignedInAccount&) = default;
    // "SignedInAccount { DisplayName = ..., Upn = ... }"
    std::string ToString() const;
    friend std::ostream& operator<<(std::ostream& out, const SignedInAccount& account) {
        return out << account.ToString();
    }
};

struct UserToken {
    // The access token's text. Never printed or logged.
    std::string Token;
    vt::DateTimeOffset ExpiresOn;

    friend bool operator==(const UserToken&, const UserToken&) = default;
    // Names the expiry only, so a token cannot leak through a log line or a test failure.
    std::string ToString() const;
    friend std::ostream& operator<<(std::ostream& out, const UserToken& token) {
        return out << token.ToString();
    }
};

} // namespace Vantrel::Identity
