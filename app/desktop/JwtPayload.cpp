/*
 * Reads claims out of a token's middle part: the payload is cut out, turned from base64url into
 * plain base64, decoded and parsed as JSON. Nothing here checks the signature.
 */
#include "JwtPayload.h"

#include "vt/encoding.h"
#include "vt/exception.h"
#include "vt/json_reader.h"

namespace Vantrel::Identity::detail {

namespace {

// Access tokens run to a few kilobytes; a payload much larger than that is not one.
constexpr size_t MaxPayloadBytes = 256 * 1024;

} // namespace

std::optional<vt::json::Value> DecodeJwtPayload(std::string_view token) {
    auto firstDot = token.find('.');
    if (firstDot == std::string_view::npos) return std::nullopt;
    auto rest = token.substr(firstDot + 1);
    // With no second dot, find gives npos and substr takes the whole rest, so "a.b" yields "b".
    auto payload = std::string(rest.substr(0, rest.find('.')));
    for (auto& c : payload) {
        if (c == '-')
            c = '+';
        else if (c == '_')
            c = '/';
    }
    // Base64url drops the padding that the decoder is given here: 6 characters gain two '=' to
    // make 8.
    while (payload.size() % 4 != 0)
        payload += '=';
    try {
        auto bytes = vt::Convert::FromBase64String(payload);
        std::string text(bytes.begin(), bytes.end());
        vt::json::ReaderOptions options;
        options.MaxBytes = MaxPayloadBytes;
        return vt::json::Parse(text, options);
    } catch (const vt::Exception&) {
        throw vt::FormatException("The access token's payload is not base64url-encoded JSON.",
                                  std::current_exception());
    }
}

std::optional<std::string> TextClaim(const vt::json::Value& payload, std::string_view name) {
    // The kind is checked before the lookup, so an array payload, like a numeric claim, yields
    // none.
    if (payload.ValueKind() != vt::json::JsonValueKind::Object) return std::nullopt;
    const auto* claim = payload.TryGetProperty(name);
    if (!claim || claim->ValueKind() != vt::json::JsonValueKind::String) return std::nullopt;
    return claim->GetString();
}

} // namespace Vantrel::Identity::detail
