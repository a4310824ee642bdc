#pragma once

// The endpoint an agent's model client talks to: an OpenAI-compatible server, the key sent as its
// bearer credential and the SHA-256 fingerprint of a certificate pinned for it. The printed form never
// shows the key, nor a user name or password written into the address.

#include "vt/record.h"

#include <optional>
#include <string>

namespace Vantrel::Chat {

struct ModelEndpoint {
    std::string BaseUrl;
    std::optional<std::string> ApiKey;
    // Hexadecimal digits; colons between pairs and letter case do not matter.
    std::optional<std::string> CertificatePin;
};
VT_RECORD_OWN_TEXT(ModelEndpoint, "Vantrel.Chat.ModelEndpoint", (BaseUrl, ApiKey, CertificatePin), ())

} // namespace Vantrel::Chat
