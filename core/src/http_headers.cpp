#include "vt/http_headers.h"
#include "vt/http_status.h"

#include "vt/exception.h"

#include "http_text.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace vt::http {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Which bytes a token may hold: visible ASCII but for the separators. Looked up once per byte, as
// every header of every message passes through here.
constexpr std::array<bool, 256> TokenBytes = [] {
    std::array<bool, 256> table{};
    for (int byte = 0x21; byte < 0x7F; ++byte)
        table[static_cast<size_t>(byte)] = true;
    for (char separator : std::string_view("()<>@,;:\\\"/[]?={}"))
        table[static_cast<unsigned char>(separator)] = false;
    return table;
}();

// Header names are RFC 7230 tokens; values may not break the line (that would smuggle in headers).
bool IsValidName(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return TokenBytes[static_cast<unsigned char>(c)]; });
}

bool IsValidValue(std::string_view value) {
    // One pass over the bytes: a search for any of a set looks the set up again for every byte.
    return std::none_of(value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// Every status code with a name or a standard phrase: the name HttpStatusCode gives it (the current
// one where .NET keeps an older alias), and its reason phrase; sorted by code.
struct StatusCodeText {
    int32_t Code;
    std::string_view Name;
    std::string_view Phrase;
};
constexpr StatusCodeText StatusCodeTexts[] = {
    {100, "Continue", "Continue"},
    {101, "SwitchingProtocols", "Switching Protocols"},
    {102, "Processing", "Processing"},
    {103, "EarlyHints", "Early Hints"},
    {200, "OK", "OK"},
    {201, "Created", "Created"},
    {202, "Accepted", "Accepted"},
    {203, "NonAuthoritativeInformation", "Non-Authoritative Information"},
    {204, "NoContent", "No Content"},
    {205, "ResetContent", "Reset Content"},
    {206, "PartialContent", "Partial Content"},
    {207, "MultiStatus", "Multi-Status"},
    {208, "AlreadyReported", "Already Reported"},
    {226, "IMUsed", "IM Used"},
    {300, "MultipleChoices", "Multiple Choices"},
    {301, "MovedPermanently", "Moved Permanently"},
    {302, "Found", "Found"},
    {303, "SeeOther", "See Other"},
    {304, "NotModified", "Not Modified"},
    {305, "UseProxy", "Use Proxy"},
    {306, "Unused", ""},
    {307, "TemporaryRedirect", "Temporary Redirect"},
    {308, "PermanentRedirect", "Permanent Redirect"},
    {400, "BadRequest", "Bad Request"},
    {401, "Unauthorized", "Unauthorized"},
    {402, "PaymentRequired", "Payment Required"},
    {403, "Forbidden", "Forbidden"},
    {404, "NotFound", "Not Found"},
    {405, "MethodNotAllowed", "Method Not Allowed"},
    {406, "NotAcceptable", "Not Acceptable"},
    {407, "ProxyAuthenticationRequired", "Proxy Authentication Required"},
    {408, "RequestTimeout", "Request Timeout"},
    {409, "Conflict", "Conflict"},
    {410, "Gone", "Gone"},
    {411, "LengthRequired", "Length Required"},
    {412, "PreconditionFailed", "Precondition Failed"},
    {413, "RequestEntityTooLarge", "Request Entity Too Large"},
    {414, "RequestUriTooLong", "Request-URI Too Long"},
    {415, "UnsupportedMediaType", "Unsupported Media Type"},
    {416, "RequestedRangeNotSatisfiable", "Requested Range Not Satisfiable"},
    {417, "ExpectationFailed", "Expectation Failed"},
    {421, "MisdirectedRequest", "Misdirected Request"},
    {422, "UnprocessableEntity", "Unprocessable Entity"},
    {423, "Locked", "Locked"},
    {424, "FailedDependency", "Failed Dependency"},
    {426, "UpgradeRequired", "Upgrade Required"},
    {428, "PreconditionRequired", "Precondition Required"},
    {429, "TooManyRequests", "Too Many Requests"},
    {431, "RequestHeaderFieldsTooLarge", "Request Header Fields Too Large"},
    {451, "UnavailableForLegalReasons", "Unavailable For Legal Reasons"},
    {500, "InternalServerError", "Internal Server Error"},
    {501, "NotImplemented", "Not Implemented"},
    {502, "BadGateway", "Bad Gateway"},
    {503, "ServiceUnavailable", "Service Unavailable"},
    {504, "GatewayTimeout", "Gateway Timeout"},
    {505, "HttpVersionNotSupported", "HTTP Version Not Supported"},
    {506, "VariantAlsoNegotiates", "Variant Also Negotiates"},
    {507, "InsufficientStorage", "Insufficient Storage"},
    {508, "LoopDetected", "Loop Detected"},
    {510, "NotExtended", "Not Extended"},
    {511, "NetworkAuthenticationRequired", "Network Authentication Required"},
};

const StatusCodeText* FindStatusCode(int32_t statusCode) noexcept {
    auto found = std::lower_bound(std::begin(StatusCodeTexts), std::end(StatusCodeTexts), statusCode,
                                  [](const StatusCodeText& row, int32_t code) { return row.Code < code; });
    return found != std::end(StatusCodeTexts) && found->Code == statusCode ? found : nullptr;
}

} // namespace

std::string_view StatusCodeName(int32_t statusCode) noexcept {
    const auto* row = FindStatusCode(statusCode);
    return row ? row->Name : std::string_view();
}

std::string_view ReasonPhraseFor(int32_t statusCode) noexcept {
    const auto* row = FindStatusCode(statusCode);
    return row ? row->Phrase : std::string_view();
}

MediaTypeHeaderValue MediaTypeHeaderValue::Parse(std::string_view text) {
    MediaTypeHeaderValue value;
    size_t semicolon = text.find(';');
    value.MediaType = std::string(Trim(text.substr(0, semicolon)));
    while (semicolon != std::string_view::npos) {
        text.remove_prefix(semicolon + 1);
        semicolon = text.find(';');
        std::string_view parameter = Trim(text.substr(0, semicolon));
        size_t equals = parameter.find('=');
        if (equals == std::string_view::npos) continue;
        if (!detail::EqualsIgnoreAsciiCase(Trim(parameter.substr(0, equals)), "charset")) continue;
        std::string_view charset = Trim(parameter.substr(equals + 1));
        if (charset.size() >= 2 && charset.front() == '"' && charset.back() == '"')
            charset = charset.substr(1, charset.size() - 2);
        value.CharSet = std::string(charset);
    }
    return value;
}

std::string MediaTypeHeaderValue::ToString() const {
    return CharSet ? MediaType + "; charset=" + *CharSet : MediaType;
}

std::vector<HttpHeaders::Entry>::iterator HttpHeaders::Find(std::string_view name) {
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&](const Entry& entry) { return detail::EqualsIgnoreAsciiCase(entry.first, name); });
}

std::vector<HttpHeaders::Entry>::const_iterator HttpHeaders::Find(std::string_view name) const {
    return std::find_if(m_entries.begin(), m_entries.end(),
                        [&](const Entry& entry) { return detail::EqualsIgnoreAsciiCase(entry.first, name); });
}

void HttpHeaders::Add(std::string_view name, std::string_view value) {
    if (!IsValidName(name))
        throw ArgumentException(
            "The header name '" + std::string(name) + "' is not a valid HTTP header name.", "name");
    if (!IsValidValue(value))
        throw ArgumentException(
            "The value of header '" + std::string(name) +
                "' contains a line break or NUL character, which HTTP headers cannot hold.",
            "value");
    TryAddWithoutValidation(name, value);
}

void HttpHeaders::Add(std::string_view name, const std::vector<std::string>& values) {
    for (const auto& value : values)
        Add(name, value);
}

bool HttpHeaders::TryAddWithoutValidation(std::string_view name, std::string_view value) {
    if (!IsValidName(name) || !IsValidValue(value)) return false;
    auto found = Find(name);
    if (found == m_entries.end()) {
        // Room for a usual message's few headers at once, rather than growing by one and then two.
        if (m_entries.empty()) m_entries.reserve(4);
        // Made in place: a braced list would copy the value once more.
        std::vector<std::string> values;
        values.emplace_back(Trim(value));
        m_entries.emplace_back(std::string(name), std::move(values));
    } else {
        found->second.emplace_back(Trim(value));
    }
    return true;
}

bool HttpHeaders::Remove(std::string_view name) {
    auto found = Find(name);
    if (found == m_entries.end()) return false;
    m_entries.erase(found);
    return true;
}

bool HttpHeaders::Contains(std::string_view name) const {
    return Find(name) != m_entries.end();
}

const std::vector<std::string>& HttpHeaders::GetValues(std::string_view name) const {
    auto found = Find(name);
    if (found == m_entries.end()) throw InvalidOperationException("The given header was not found.");
    return found->second;
}

const std::vector<std::string>* HttpHeaders::TryGetValues(std::string_view name) const {
    auto found = Find(name);
    return found == m_entries.end() ? nullptr : &found->second;
}

std::optional<std::string> HttpHeaders::GetJoined(std::string_view name) const {
    const auto* values = TryGetValues(name);
    if (!values) return std::nullopt;
    std::string joined;
    for (const auto& value : *values) {
        if (!joined.empty()) joined += ", ";
        joined += value;
    }
    return joined;
}

std::optional<AuthenticationHeaderValue> HttpRequestHeaders::Authorization() const {
    auto text = GetJoined("Authorization");
    if (!text) return std::nullopt;
    size_t space = text->find(' ');
    if (space == std::string::npos) return AuthenticationHeaderValue{*text, std::nullopt};
    return AuthenticationHeaderValue{text->substr(0, space),
                                     std::string(Trim(std::string_view(*text).substr(space + 1)))};
}

void HttpRequestHeaders::SetAuthorization(std::optional<AuthenticationHeaderValue> value) {
    Remove("Authorization");
    if (value) Add("Authorization", value->ToString());
}

std::optional<MediaTypeHeaderValue> HttpContentHeaders::ContentType() const {
    const auto* values = TryGetValues("Content-Type");
    if (!values || values->empty()) return std::nullopt;
    return MediaTypeHeaderValue::Parse(values->front());
}

void HttpContentHeaders::SetContentType(std::optional<MediaTypeHeaderValue> value) {
    Remove("Content-Type");
    if (value) Add("Content-Type", value->ToString());
}

std::optional<int64_t> HttpContentHeaders::ContentLength() const {
    const auto* values = TryGetValues("Content-Length");
    if (!values || values->empty()) return std::nullopt;
    const std::string& text = values->front();
    int64_t length = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (ec != std::errc() || end != text.data() + text.size() || length < 0) return std::nullopt;
    return length;
}

bool HttpContentHeaders::IsContentHeader(std::string_view name) {
    // Each of them begins with one of these letters; most other names are told apart by the first.
    if (name.empty()) return false;
    const char first = detail::ToLowerAscii(name.front());
    if (first != 'a' && first != 'c' && first != 'e' && first != 'l') return false;
    static constexpr std::string_view Names[] = {
        "Allow",
        "Content-Disposition",
        "Content-Encoding",
        "Content-Language",
        "Content-Length",
        "Content-Location",
        "Content-MD5",
        "Content-Range",
        "Content-Type",
        "Expires",
        "Last-Modified",
    };
    return std::any_of(std::begin(Names), std::end(Names),
                       [&](std::string_view n) { return detail::EqualsIgnoreAsciiCase(n, name); });
}

} // namespace vt::http
