#include "Chat/Workspace/Presentation/SecretMask.h"

#include <algorithm>
#include <cctype>

namespace Vantrel::Chat::Presentation {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Dots out the password of every "scheme://user:password@" in the text.
std::string MaskUrlPasswords(std::string_view text) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t scheme = text.find("://", at);
        if (scheme == std::string_view::npos) break;
        const size_t start = scheme + 3;
        // The authority runs to the first "/", "?", "#", white space or quote.
        size_t end = start;
        while (end < text.size() && text[end] != '/' && text[end] != '?' && text[end] != '#' &&
               !std::isspace(static_cast<unsigned char>(text[end])) && text[end] != '"')
            ++end;
        const std::string_view authority = text.substr(start, end - start);
        const size_t userEnd = authority.rfind('@');
        const size_t colon = userEnd == std::string_view::npos ? std::string_view::npos : authority.find(':');
        out.append(text.substr(at, start - at));
        if (colon != std::string_view::npos && colon < userEnd) {
            out.append(authority.substr(0, colon + 1));
            out.append(SecretMask::Dots);
            out.append(authority.substr(userEnd));
        } else {
            out.append(authority);
        }
        at = end;
    }
    out.append(text.substr(std::min(at, text.size())));
    return out;
}

// Dots out the value of every "Password=…" or "Pwd=…" part of a connection string.
std::string MaskPasswordParts(const std::string& text) {
    const std::string lower = Lower(text);
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t found = std::string::npos;
        size_t keyLength = 0;
        for (std::string_view key : {"password=", "pwd="}) {
            size_t hit = lower.find(key, at);
            // Only a whole part name: at the start, or after a separator.
            while (hit != std::string::npos && hit > 0 &&
                   std::string_view(";?&\"', \t").find(lower[hit - 1]) == std::string_view::npos)
                hit = lower.find(key, hit + 1);
            if (hit < found) {
                found = hit;
                keyLength = key.size();
            }
        }
        if (found == std::string::npos) break;
        const size_t valueStart = found + keyLength;
        size_t valueEnd = valueStart;
        while (valueEnd < text.size() && std::string_view(";&\"\\").find(text[valueEnd]) == std::string_view::npos)
            ++valueEnd;
        out.append(text, at, valueStart - at);
        if (valueEnd > valueStart) out.append(SecretMask::Dots);
        at = valueEnd;
    }
    if (at < text.size()) out.append(text, at, std::string::npos);
    return out;
}

} // namespace

std::string SecretMask::ApiKey(std::string_view key) { return key.empty() ? std::string() : std::string(Dots); }

std::string SecretMask::ConnectionText(std::string_view text) { return MaskPasswordParts(MaskUrlPasswords(text)); }

bool SecretMask::IsSecretName(std::string_view name) {
    std::string folded;
    for (unsigned char c : name)
        if (std::isalnum(c)) folded += static_cast<char>(std::tolower(c));
    for (std::string_view word : {"apikey", "password", "passwd", "secret", "token", "pwd", "privatekey"})
        if (folded.find(word) != std::string::npos) return true;
    return false;
}

std::string SecretMask::Json(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The name of the member whose value comes next, when the last string read was a member name.
    bool secretValue = false;
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '"') {
            // Only a string value is a secret: a number, a literal or a nested value ends the member,
            // and the members of a nested value are judged by their own names.
            if (secretValue && !std::isspace(static_cast<unsigned char>(c)) && c != ':') secretValue = false;
            out += c;
            ++i;
            continue;
        }
        // A string: read it to its closing quote (an unclosed one runs to the end).
        size_t end = i + 1;
        while (end < text.size() && text[end] != '"') {
            if (text[end] == '\\') ++end;
            ++end;
        }
        const size_t close = std::min(end, text.size());
        const std::string_view body = text.substr(i + 1, close - (i + 1));
        size_t after = close + 1;
        while (after < text.size() && std::isspace(static_cast<unsigned char>(text[after])))
            ++after;
        const bool isName = after < text.size() && text[after] == ':';
        if (isName) {
            out.append(text.substr(i, std::min(close + 1, text.size()) - i));
            secretValue = IsSecretName(body);
        } else {
            out += '"';
            out.append(secretValue ? (body.empty() ? std::string() : std::string(Dots)) : ConnectionText(body));
            if (close < text.size()) out += '"';
            secretValue = false;
        }
        i = std::min(close + 1, text.size());
    }
    return out;
}

} // namespace Vantrel::Chat::Presentation
