#include "vt/http_headers.h"
#include "vt/http_status.h"

#include "vt/exception.h"

#include "http_text.h"

#include <algorithm>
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

// Header names are RFC 7230 tokens; values may not break the line (that would smuggle in headers).
bool IsValidName(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7F &&
               std::string_view("()<>@,;:\\\"/[]?={}").find(c) == std::string_view::npos;
    });
}

bool IsValidValue(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

} // namespace

std::string_view ReasonPhraseFor(int32_t statusCode) noexcept {
    switch (statusCode) {
    case 100:
        return "Continue";
    case 101:
        return "Switching Protocols";
    case 102:
        return "Processing";
    case 103:
        return "Early Hints";
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 202:
        return "Accepted";
    case 203:
        return "Non-Authoritative Information";
    case 204:
        return "No Content";
    case 205:
        return "Reset Content";
    case 206:
        return "Partial Content";
    case 207:
        return "Multi-Status";
    case 208:
        return "Already Reported";
    case 226:
        return "IM Used";
    case 300:
        return "Multiple Choices";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 303:
        return "See Other";
    case 304:
        return "Not Modified";
    case 305:
        return "Use Proxy";
    case 307:
        return "Temporary Redirect";
    case 308:
        return "Permanent Redirect";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 402:
        return "Payment Required";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 407:
        return "Proxy Authentication Required";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 411:
        return "Length Required";
    case 412:
        return "Precondition Failed";
    case 413:
        return "Request Entity Too Large";
    case 414:
        return "Request-URI Too Long";
    case 415:
        return "Unsupported Media Type";
    case 416:
        return "Requested Range Not Satisfiable";
    case 417:
        return "Expectation Failed";
    case 421:
        return "Misdirected Request";
    case 422:
        return "Unprocessable Entity";
    case 423:
        return "Locked";
    case 424:
        return "Failed Dependency";
    case 426:
        return "Upgrade Required";
    case 428:
        return "Precondition Required";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 451:
        return "Unavailable For Legal Reasons";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 505:
        return "HTTP Version Not Supported";
    case 506:
        return "Variant Also Negotiates";
    case 507:
        return "Insufficient Storage";
    case 508:
        return "Loop Detected";
    case 510:
        return "Not Extended";
    case 511:
        return "Network Authentication Required";
    default:
        return {};
    }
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
        m_entries.emplace_back(std::string(name), std::vector<std::string>{std::string(Trim(value))});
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
