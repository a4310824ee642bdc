#pragma once

// How the settings screens show secrets: never. An API key shows as a fixed run of dots that does not
// even tell its length; a connection text keeps its user and host but not its password (the password
// of "scheme://user:password@host" and the value of a "Password=" or "Pwd=" part); a JSON text keeps its
// shape while every member that holds a key, a password, a secret or a token is dotted out and every
// other string has its connection passwords dotted out. Only string values are dotted out, so the text
// keeps its types.

#include <string>
#include <string_view>

namespace Vantrel::Chat::Presentation {

class SecretMask final {
public:
    SecretMask() = delete;

    static constexpr std::string_view Dots = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";

    // Dots for any non-empty key; empty stays empty.
    static std::string ApiKey(std::string_view key);
    static std::string ConnectionText(std::string_view text);
    // Whether a member of that name holds a secret ("apiKey", "api_key", "password", "clientSecret",
    // "accessToken"…), letter case aside.
    static bool IsSecretName(std::string_view name);
    // The text with its secrets dotted out; a text that is not well-formed JSON is masked as far as it
    // reads and never shown with a secret.
    static std::string Json(std::string_view text);
};

} // namespace Vantrel::Chat::Presentation
