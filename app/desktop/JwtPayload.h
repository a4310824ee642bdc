#pragma once

// Reading the payload of a JSON Web Token without verifying it: the install checks signatures, the
// client only needs a few claims to show and to decide what to offer.

#include "vt/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Identity::detail {

// The payload part of the token as JSON, or none when the token has fewer than two parts. A payload
// that is not base64url JSON throws FormatException (the sentence never repeats the token).
std::optional<vt::json::Value> DecodeJwtPayload(std::string_view token);

// A text claim of the payload object, or none.
std::optional<std::string> TextClaim(const vt::json::Value& payload, std::string_view name);

} // namespace Vantrel::Identity::detail
