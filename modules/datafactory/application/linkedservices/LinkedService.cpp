#include "DataFactory/Application/LinkedService.h"

#include "vt/text.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace Vantrel::DataFactory::Application {

namespace {

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (suffix.size() > text.size()) return false;
    auto tail = text.substr(text.size() - suffix.size());
    return std::equal(tail.begin(), tail.end(), suffix.begin(),
                      [](char a, char b) { return Lower(a) == Lower(b); });
}

// Names whose value in a "name=value" pair is a credential, compared without regard to case; a name
// that ends with one of them (AccountKey, SharedAccessKey, client_secret, access_token) counts too.
constexpr std::array<std::string_view, 8> SecretNames = {"key",   "password", "pwd",       "secret",
                                                         "token", "sig",      "signature", "passphrase"};

bool IsSecretName(std::string_view raw) {
    std::string name = vt::text::Trim(raw);
    return std::any_of(SecretNames.begin(), SecretNames.end(),
                       [&](std::string_view secret) { return EndsWithIgnoringCase(name, secret); });
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.' || c == ' ';
}

// Where a value that starts at `from` ends: at the next ';', '&', ',' or white space.
size_t ValueEnd(std::string_view text, size_t from) {
    size_t end = from;
    while (end < text.size() && text[end] != ';' && text[end] != '&' && text[end] != ',' &&
           !std::isspace(static_cast<unsigned char>(text[end])))
        ++end;
    return end;
}

// Calls visit(valueStart, valueEnd) for every secret in the text, in order.
template <class Visit> void ForEachSecret(std::string_view text, Visit visit) {
    for (size_t eq = text.find('='); eq != std::string_view::npos; eq = text.find('=', eq + 1)) {
        size_t start = eq;
        while (start > 0 && IsNameChar(text[start - 1]))
            --start;
        if (IsSecretName(text.substr(start, eq - start))) visit(eq + 1, ValueEnd(text, eq + 1));
    }
    // scheme://user:password@host
    for (size_t scheme = text.find("://"); scheme != std::string_view::npos;
         scheme = text.find("://", scheme + 3)) {
        size_t authority = scheme + 3;
        size_t end = text.find_first_of("/?#", authority);
        std::string_view part = text.substr(authority, end == std::string_view::npos ? end : end - authority);
        size_t at = part.rfind('@');
        if (at == std::string_view::npos) continue;
        size_t colon = part.find(':');
        if (colon != std::string_view::npos && colon < at) visit(authority + colon + 1, authority + at);
    }
}

} // namespace

bool LinkedServiceRules::LooksLikeASecret(std::string_view text) {
    bool found = false;
    ForEachSecret(text, [&](size_t, size_t) { found = true; });
    return found;
}

std::string LinkedServiceRules::MaskSecrets(std::string_view text) {
    std::vector<std::pair<size_t, size_t>> spans;
    ForEachSecret(text, [&](size_t from, size_t to) { spans.emplace_back(from, to); });
    if (spans.empty()) return std::string(text);
    std::sort(spans.begin(), spans.end());
    std::string masked;
    size_t at = 0;
    for (auto [from, to] : spans) {
        if (from < at) continue;
        masked.append(text.substr(at, from - at));
        masked += "***";
        at = to;
    }
    masked.append(text.substr(at));
    return masked;
}

std::string LinkedServiceRules::ShownEndpoint(std::string_view endpoint) {
    return LooksLikeASecret(endpoint) ? std::string(HiddenEndpoint) : std::string(endpoint);
}

namespace {

template <class R> std::string MaskedRecordText(const R& record) {
    R shown = record;
    shown.Endpoint = LinkedServiceRules::MaskSecrets(record.Endpoint);
    return vt::RecordToString(shown);
}

} // namespace

std::string ToString(const LinkedServiceSummary& record) {
    return MaskedRecordText(record);
}
std::string ToString(const LinkedServiceDetail& record) {
    return MaskedRecordText(record);
}

std::pair<std::optional<PartnerLocation>, std::optional<std::string>>
PartnerLocation::Parse(std::string_view text) {
    static const std::string usage =
        "A file-arrived trigger's recurrence reads \"File arrived in <linked-service>/<folder>\".";
    constexpr std::string_view prefix = "file arrived in ";
    std::string trimmedText = vt::text::Trim(text);
    std::string_view trimmed = trimmedText;
    bool starts = trimmed.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), trimmed.begin(),
                                                                [](char a, char b) { return a == Lower(b); });
    if (trimmed.empty() || !starts) return {std::nullopt, usage};
    std::string restText = vt::text::Trim(trimmed.substr(prefix.size()));
    std::string_view rest = restText;
    std::string_view service = rest;
    std::string folder = ".";
    if (auto slash = rest.find('/'); slash != std::string_view::npos) {
        service = rest.substr(0, slash);
        if (slash + 1 < rest.size()) folder = std::string(rest.substr(slash + 1));
    }
    bool blank = std::any_of(service.begin(), service.end(),
                             [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
    if (service.empty() || blank) {
        return {std::nullopt, "\"" + std::string(rest) + "\" names no linked service before its folder."};
    }
    return {PartnerLocation{.LinkedService = std::string(service), .Folder = std::move(folder)},
            std::nullopt};
}

} // namespace Vantrel::DataFactory::Application
