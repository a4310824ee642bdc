/*
 * Decides whether an id token, or a browser answer, really comes from the expected identity
 * service. CheckIdToken splits the token, checks its signature against the published keys, and
 * only then compares issuer, audience, times, subject and nonce, throwing SignInException at the
 * first mismatch. NamesUnknownKey and AnswerIssuerRefusal are separate questions that report
 * through their return value instead of throwing. The functions share no state: provider data,
 * rules and the current time are all passed in.
 */
#include "IdTokenCheck.h"

#include "JwtPayload.h"

#include "Desktop/Identity/SignInException.h"

#include "vt/crypto.h"
#include "vt/encoding.h"
#include "vt/json_reader.h"
#include "vt/text.h"

#include <fmt/format.h>

#include <cmath>

namespace Vantrel::Identity::detail {

namespace {

// How a multi-tenant authority's published issuer marks the place of the tenant.
constexpr std::string_view TenantPlaceholder = "{tenantid}";
// Bounds the header's JSON after decoding; a longer header counts as unreadable.
constexpr size_t MaxHeaderBytes = 8 * 1024;

// SigningInput is a view into the caller's token, so a Parts must not outlive that text. The
// header and signature are decoded copies.
struct Parts {
    vt::json::Value Header;
    std::string_view SigningInput;
    std::vector<uint8_t> Signature;
};

// One message for each kind of malformed token. Being noreturn, it lets callers carry on as if the
// check had passed.
[[noreturn]] void Unreadable() {
    throw SignInException(
        "The identity service answered with an id token that could not be read, so it was not used.");
}

// Takes exactly three dot-separated parts. For "aaa.bbb.ccc" the dots are at 3 and 7, so the
// signing input is "aaa.bbb" and the signature is decoded from "ccc"; one dot or three dots are
// refused.
Parts Split(std::string_view token) {
    const auto first = token.find('.');
    const auto second = first == std::string_view::npos ? first : token.find('.', first + 1);
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) Unreadable();
    Parts parts;
    // The signature covers the encoded text as sent, so this stays undecoded.
    parts.SigningInput = token.substr(0, second);
    try {
        const auto header = vt::Base64Url::Decode(token.substr(0, first));
        vt::json::ReaderOptions options;
        options.MaxBytes = MaxHeaderBytes;
        parts.Header = vt::json::Parse(std::string(header.begin(), header.end()), options);
        parts.Signature = vt::Base64Url::Decode(token.substr(second + 1));
    } catch (const vt::Exception&) {
        Unreadable();
    }
    if (parts.Header.ValueKind() != vt::json::JsonValueKind::Object) Unreadable();
    return parts;
}

// The published key the header names: an RSA signing key with its key id (any, when the header names
// none and the set holds one).
const vt::json::Value* KeyFor(const vt::json::Value& header, const vt::json::Value& keys) {
    if (keys.ValueKind() != vt::json::JsonValueKind::Array) return nullptr;
    const auto kid = TextClaim(header, "kid");
    const vt::json::Value* found = nullptr;
    int candidates = 0;
    for (const auto& key : keys.EnumerateArray()) {
        // "kty" must be present and RSA, whereas "use" and "alg" only rule a key out when they are
        // present with another value.
        if (TextClaim(key, "kty") != std::optional<std::string>("RSA")) continue;
        if (auto use = TextClaim(key, "use"); use && *use != "sig") continue;
        if (auto alg = TextClaim(key, "alg"); alg && *alg != "RS256") continue;
        if (kid && TextClaim(key, "kid") != kid) continue;
        found = &key;
        ++candidates;
    }
    // Without a key id the choice must be unambiguous: one usable key is returned, two give null.
    // With a key id, found is null unless a key carried that id.
    return kid || candidates == 1 ? found : nullptr;
}

// A key or signature that makes decoding or verifying throw counts as a failed check, so the
// caller has a single refusal to handle.
bool Verifies(const Parts& parts, const vt::json::Value& key) {
    try {
        const auto n = vt::Base64Url::Decode(TextClaim(key, "n").value_or(""));
        const auto e = vt::Base64Url::Decode(TextClaim(key, "e").value_or(""));
        return vt::crypto::VerifyRsaSha256(n, e, parts.SigningInput, parts.Signature);
    } catch (const vt::Exception&) {
        return false;
    }
}

std::optional<int64_t> NumberClaim(const vt::json::Value& claims, std::string_view name) {
    const auto* claim = claims.TryGetProperty(name);
    if (!claim || claim->ValueKind() != vt::json::JsonValueKind::Number) return std::nullopt;
    if (auto whole = claim->TryGetInt64()) return whole;
    // A time with a fraction is still a time; one outside the clock's range is none.
    const auto seconds = claim->TryGetDouble();
    // Written as a negated comparison so that NaN is refused too. The limit lies below the int64
    // maximum of about 9.22e18, which keeps the cast defined; 1700000000.7 becomes 1700000000.
    if (!seconds || !(std::abs(*seconds) < 9.0e18)) return std::nullopt;
    return static_cast<int64_t>(*seconds);
}

// Accepts "aud" as a string or an array. For client "app", the array ["app", "other"] passes only
// with "azp" equal to "app", while a lone "app" passes without "azp"; a differing "azp" is refused
// in both cases.
void CheckAudience(const vt::json::Value& claims, const std::string& clientId) {
    const auto* audience = claims.TryGetProperty("aud");
    bool holdsClient = false;
    size_t count = 0;
    if (audience && audience->ValueKind() == vt::json::JsonValueKind::String) {
        holdsClient = audience->GetString() == clientId;
        count = 1;
    } else if (audience && audience->ValueKind() == vt::json::JsonValueKind::Array) {
        for (const auto& entry : audience->EnumerateArray()) {
            ++count;
            if (entry.ValueKind() == vt::json::JsonValueKind::String && entry.GetString() == clientId)
                holdsClient = true;
        }
    }
    // A token for several audiences names the party it was issued to; that party must be this app.
    const auto azp = TextClaim(claims, "azp");
    if (!holdsClient || (count > 1 && !azp) || (azp && *azp != clientId))
        throw SignInException("The identity service's answer was meant for another app, so it was not used.");
}

} // namespace

// Lets a caller tell a missing key apart from a bad signature, which CheckIdToken reports with the
// same message. A malformed token, or a provider without a key set, gives false, since newer keys
// would not help.
bool NamesUnknownKey(std::string_view token, const OpenIdProvider& provider) {
    if (!provider.Keys) return false;
    try {
        const auto parts = Split(token);
        return TextClaim(parts.Header, "alg") == std::optional<std::string>("RS256") &&
               KeyFor(parts.Header, *provider.Keys) == nullptr;
    } catch (const SignInException&) {
        return false;
    }
}

std::optional<std::string> AnswerIssuerRefusal(const std::optional<std::string>& issuer,
                                               const OpenIdProvider& provider) {
    if (!issuer) {
        if (!provider.AnswersNameIssuer) return std::nullopt;
        return "The browser's answer did not name the identity service that sent it, though that service "
               "names itself in its answers, so it was not used. Sign in again.";
    }
    // Compared as text; a multi-tenant issuer stands for any one tenant in the place it names.
    const std::string_view given = *issuer;
    const std::string_view published = provider.Issuer;
    bool same = given == published;
    // With "idp/{tenantid}/v2" published, the parts around the placeholder are "idp/" and "/v2";
    // the given "idp/t1/v2" leaves "t1" as the tenant and matches.
    if (const auto at = published.find(TenantPlaceholder); !same && at != std::string_view::npos) {
        const auto before = published.substr(0, at);
        const auto after = published.substr(at + TenantPlaceholder.size());
        // Strictly longer, so the tenant has at least one character and the prefix and suffix
        // cannot overlap.
        if (given.size() > before.size() + after.size() && given.starts_with(before) && given.ends_with(after)) {
            const auto tenant = given.substr(before.size(), given.size() - before.size() - after.size());
            // A slash would let the tenant span several path segments, so "idp/a/b/v2" does not
            // match.
            same = tenant.find('/') == std::string_view::npos;
        }
    }
    if (same) return std::nullopt;
    return "The browser's answer came from another identity service than the one this sign-in asked, so it "
           "was not used. Sign in again.";
}

vt::json::Value CheckIdToken(std::string_view token, const OpenIdProvider& provider, const IdTokenRules& rules) {
    const auto parts = Split(token);
    std::optional<vt::json::Value> claims;
    try {
        claims = DecodeJwtPayload(token);
    } catch (const vt::FormatException&) {
        Unreadable();
    }
    if (!claims || claims->ValueKind() != vt::json::JsonValueKind::Object) Unreadable();

    // A missing or non-text algorithm becomes empty and is treated like "none": the token counts
    // as unsigned.
    const auto alg = TextClaim(parts.Header, "alg").value_or("");
    if (alg.empty() || vt::text::EqualsIgnoreCase(alg, "none"))
        throw SignInException("The identity service's answer was not signed, so it was not used.");
    if (provider.Keys) {
        if (alg != "RS256")
            throw SignInException(fmt::format(
                "The identity service signed its answer with {}, which this program does not check, so it "
                "was not used.",
                alg.substr(0, 16)));
        // The key is chosen by the token's header but taken from the provider's set, so the token
        // can only pick among published keys.
        const auto* key = KeyFor(parts.Header, *provider.Keys);
        if (!key || !Verifies(parts, *key))
            throw SignInException(
                "The identity service's answer was not signed with the keys it publishes, so it was not used.");
    }

    // Here the token's own "tid" fills the placeholder: "idp/{tenantid}/v2" with "t1" requires
    // "iss" to be exactly "idp/t1/v2".
    std::string issuer = provider.Issuer;
    if (auto at = issuer.find(TenantPlaceholder); at != std::string::npos)
        issuer.replace(at, TenantPlaceholder.size(), TextClaim(*claims, "tid").value_or(""));
    if (TextClaim(*claims, "iss") != std::optional<std::string>(issuer))
        throw SignInException("The identity service's answer was issued by another service, so it was not used.");

    CheckAudience(*claims, rules.ClientId);

    // Expiry is required, unlike "iat" and "nbf", which are checked only when present. At 1000
    // with the 300 second allowance, an "exp" of 700 is refused and 701 accepted; an "iat" of 1300
    // is accepted and 1301 refused.
    const auto expires = NumberClaim(*claims, "exp");
    // Compared on the clock's side, so that a time at the end of the range does not overflow.
    if (!expires || *expires <= rules.NowSeconds - ClockSkewSeconds)
        throw SignInException(
            "The identity service's answer had already expired, so it was not used. Check this computer's "
            "date and time, then sign in again.");
    if (const auto issued = NumberClaim(*claims, "iat"); issued && *issued > rules.NowSeconds + ClockSkewSeconds)
        throw SignInException(
            "The identity service's answer was issued in the future, so it was not used. Check this "
            "computer's date and time, then sign in again.");

    // Not to be used before "nbf", with the same allowance for the clocks as "iat".
    if (const auto notBefore = NumberClaim(*claims, "nbf");
        notBefore && *notBefore > rules.NowSeconds + ClockSkewSeconds)
        throw SignInException(
            "The identity service's answer is not valid until later, so it was not used. Check this "
            "computer's date and time, then sign in again.");
    // Who the token is about: a subject that is missing or empty names nobody, and a renewal could
    // then not be told apart from one about someone else.
    if (TextClaim(*claims, "sub").value_or("").empty())
        throw SignInException(
            "The identity service's answer did not say whom it was about, so it was not used.");

    // When a nonce is expected, a token without one fails as well, because an empty optional never
    // equals a filled one.
    if (rules.Nonce && TextClaim(*claims, "nonce") != rules.Nonce)
        throw SignInException("The identity service's answer did not belong to this sign-in, so it was not used.");
    return *claims;
}

} // namespace Vantrel::Identity::detail
