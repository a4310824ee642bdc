/*
 * Parses, normalizes, resolves and compares URIs on top of Boost.URL's strict parser. Parse does
 * the central work: it trims the text, looks for a scheme, escapes loose characters, runs the
 * parser, then fills the normalized parts and joins them into the absolute text. Resolving a
 * reference against a base ends in Parse too, so both routes give the same form. A relative Uri
 * keeps only its original text, and the component accessors throw for it. The constructors throw
 * where TryCreate returns nothing for text that cannot be parsed.
 */
#include "vt/uri.h"

#include "vt/exception.h"

#include <boost/url/ipv4_address.hpp>
#include <boost/url/ipv6_address.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>

#include <charconv>

namespace vt {

namespace {

constexpr std::string_view FormatNotDetermined =
    "Invalid URI: The format of the URI could not be determined.";
constexpr std::string_view EmptyUri = "Invalid URI: The URI is empty.";
constexpr std::string_view BadHostname = "Invalid URI: The hostname could not be parsed.";
constexpr std::string_view BadPort = "Invalid URI: Invalid port specified.";
constexpr std::string_view RelativeNotSupported = "This operation is not supported for a relative URI.";

std::string ToStd(boost::core::string_view text) {
    return std::string(text.data(), text.size());
}

// Explicit ranges keep these tests independent of the C locale and well defined for negative char
// values, unlike std::isalpha.
bool IsAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsHexDigit(char c) {
    return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// The caller must have checked IsHexDigit; other characters give a meaningless number.
int HexValue(char c) {
    if (IsAsciiDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}
bool IsUnreserved(char c) {
    return IsAsciiAlpha(c) || IsAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// The byte is unsigned so that the shift yields an index from 0 to 15: 0xE9 gives "%E9". A plain
// char could be negative.
void AppendEscaped(std::string& out, unsigned char byte) {
    static constexpr char Digits[] = "0123456789ABCDEF";
    out += '%';
    out += Digits[byte >> 4];
    out += Digits[byte & 0x0F];
}

// Text starting with "letter *( letter / digit / + - . ) :" names a scheme. Anything else (a path such as
// "/home/x", "host/x", "") is never taken for an absolute URI.
bool HasScheme(std::string_view text) {
    if (text.empty() || !IsAsciiAlpha(text[0])) return false;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        // Only the shape is tested, so "localhost:8080" counts as having the scheme "localhost".
        if (c == ':') return true;
        if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return false;
}

std::string_view TrimAsciiWhiteSpace(std::string_view text) {
    auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// People type URIs with spaces, non-ASCII letters and stray '%' in them; those are escaped before the
// strict RFC 3986 parser sees the text, as browsers and .NET do.
std::string EscapeLoose(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool seenFragment = false;
    for (size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        char c = text[i];
        // A complete escape is kept, so text that is already escaped is not escaped twice. A stray
        // '%' becomes "%25": "100%" turns into "100%25".
        if (c == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2])) {
            // Only the '%' is copied here; its two digits pass through the last branch on the next
            // rounds.
            out += c;
        } else if (c == '%' || byte < 0x21 || byte >= 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' ||
                   c == '^' || c == '`' || c == '{' || c == '|' || c == '}') {
            AppendEscaped(out, byte);
        } else if (c == '#') {
            // Only the first '#' can start the fragment; "a#b#c" becomes "a#b%23c".
            if (seenFragment) {
                AppendEscaped(out, byte);
            } else {
                seenFragment = true;
                out += c;
            }
        } else {
            out += c;
        }
    }
    return out;
}

// The length of the valid UTF-8 sequence of `bytes` that starts at its first byte, or 0.
size_t Utf8SequenceLength(const std::string& bytes) {
    if (bytes.empty()) return 0;
    auto b0 = static_cast<unsigned char>(bytes[0]);
    size_t length = 0;
    // The smallest code point that needs this many bytes. It exposes overlong forms: C0 80 decodes
    // to 0, below 0x80, and is refused.
    uint32_t minimum = 0;
    uint32_t code = 0;
    if (b0 < 0x80) return 1;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, code = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, code = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, code = b0 & 0x07;
    } else {
        return 0;
    }
    if (bytes.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        auto b = static_cast<unsigned char>(bytes[i]);
        if ((b & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b & 0x3F);
    }
    // Also refuses surrogates and values beyond Unicode's last code point. C3 A9 decodes to 0xE9
    // and passes with length 2.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Decodes percent escapes. An ASCII byte is decoded when `keepAscii` does not claim it; bytes above 0x7F
// are decoded only as whole valid UTF-8 sequences, so the result is always valid where the input was.
template <class KeepAscii> std::string Unescape(std::string_view text, KeepAscii keepAscii) {
    std::string out;
    out.reserve(text.size());
    auto escapedByteAt = [&](size_t at) -> int {
        // The bounds test comes first, so `at` may lie past the end of the text; the answer is
        // then -1, as for anything that is not a full escape.
        if (at + 2 < text.size() && text[at] == '%' && IsHexDigit(text[at + 1]) && IsHexDigit(text[at + 2]))
            return HexValue(text[at + 1]) * 16 + HexValue(text[at + 2]);
        return -1;
    };
    size_t i = 0;
    while (i < text.size()) {
        int byte = escapedByteAt(i);
        if (byte < 0) {
            out += text[i++];
            continue;
        }
        if (byte < 0x80) {
            if (keepAscii(static_cast<char>(byte)))
                out.append(text.substr(i, 3));
            else
                out += static_cast<char>(byte);
            i += 3;
            continue;
        }
        // Gather the escaped bytes that could continue this sequence and check them as a whole.
        std::string sequence(1, static_cast<char>(byte));
        size_t j = i + 3;
        while (sequence.size() < 4) {
            int next = escapedByteAt(j);
            if (next < 0 || (next & 0xC0) != 0x80) break;
            sequence += static_cast<char>(next);
            j += 3;
        }
        size_t length = Utf8SequenceLength(sequence);
        // Only the first escape is copied as it stands; those gathered after it are looked at
        // again on the next round.
        if (length == 0) {
            out.append(text.substr(i, 3));
            i += 3;
        } else {
            out.append(sequence, 0, length);
            // Advances by the bytes used, not by those gathered: "%C3%A9%A9" gathers three, uses
            // two, and leaves the last "%A9" to be judged alone.
            i += 3 * length;
        }
    }
    return out;
}

// Upper-case hex in every escape, and escapes of unreserved characters decoded: the RFC 3986 normal form
// that does not change what the text means (an escaped '/' stays escaped).
std::string NormalizeEscapes(std::string_view text, bool lowerCase = false) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%' && i + 2 < text.size() && IsHexDigit(text[i + 1]) && IsHexDigit(text[i + 2])) {
            auto byte = static_cast<unsigned char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // "%7e" becomes "~" while "%2f" becomes "%2F". With `lowerCase`, a decoded letter is
            // lowered too, so "%41" gives "a", but hex digits of kept escapes stay upper case.
            if (IsUnreserved(static_cast<char>(byte)))
                out += lowerCase && byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a')
                                                               : static_cast<char>(byte);
            else
                AppendEscaped(out, byte);
            i += 2;
        } else {
            out += lowerCase && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return out;
}

// RFC 3986 section 5.2.4; ".." above the root is dropped.
std::string RemoveDotSegments(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    while (!path.empty()) {
        if (path.starts_with("../")) {
            path.remove_prefix(3);
        } else if (path.starts_with("./")) {
            path.remove_prefix(2);
        } else if (path.starts_with("/./")) {
            // Removes two characters, not three, so the slash that opens the next segment stays.
            path.remove_prefix(2);
        } else if (path == "/.") {
            path = "/";
        } else if (path.starts_with("/../") || path == "/..") {
            path = path.size() == 3 ? std::string_view("/") : path.substr(3);
            // Drops the last segment written, together with its slash. For "/a/b/../c" the output
            // "/a/b" shrinks to "/a", then "/c" is added. An empty output stays empty.
            auto slash = out.rfind('/');
            out.resize(slash == std::string::npos ? 0 : slash);
        } else if (path == "." || path == "..") {
            path = {};
        } else {
            // The search starts at 1 so that a leading slash stays with its segment and at least
            // one character is consumed per round.
            size_t next = path.find('/', 1);
            if (next == std::string_view::npos) next = path.size();
            out.append(path.substr(0, next));
            path.remove_prefix(next);
        }
    }
    return out;
}

// Expects a lower-case scheme, which Parse has produced by then. -1 means that no default is
// known, and Port then returns it.
int32_t DefaultPort(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    if (scheme == "ldap") return 389;
    if (scheme == "telnet") return 23;
    if (scheme == "nntp") return 119;
    if (scheme == "gopher") return 70;
    return -1;
}

bool NeedsHost(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp";
}

} // namespace

Uri::Uri(std::string_view text) : Uri(text, UriKind::Absolute) {}

Uri::Uri(std::string_view text, UriKind kind) {
    std::string error;
    auto parsed = Parse(text, kind, &error);
    if (!parsed) throw UriFormatException(error);
    *this = std::move(*parsed);
}

std::optional<Uri> Uri::TryCreate(std::string_view text, UriKind kind) {
    return Parse(text, kind, nullptr);
}

// `error` may be null when the caller needs no message. For a relative reference only the original
// text is stored, and empty text is accepted unless an absolute URI is demanded.
std::optional<Uri> Uri::Parse(std::string_view text, UriKind kind, std::string* error) {
    auto fail = [&](std::string_view message) -> std::optional<Uri> {
        if (error) *error = std::string(message);
        return std::nullopt;
    };
    std::string_view trimmed = TrimAsciiWhiteSpace(text);
    bool absolute = HasScheme(trimmed);
    if (kind == UriKind::Absolute && trimmed.empty()) return fail(EmptyUri);
    if ((kind == UriKind::Absolute && !absolute) || (kind == UriKind::Relative && absolute))
        return fail(FormatNotDetermined);

    Uri uri;
    uri.m_original = std::string(text);
    // The parsed view below points into this string, which therefore has to live until the parts
    // have been copied out.
    std::string escaped = EscapeLoose(trimmed);
    if (!absolute) {
        if (!boost::urls::parse_relative_ref(escaped)) return fail(FormatNotDetermined);
        return uri;
    }

    auto view = boost::urls::parse_uri(escaped);
    if (!view) return fail(FormatNotDetermined);
    const auto& url = *view;

    uri.m_isAbsolute = true;
    uri.m_scheme = NormalizeEscapes(ToStd(url.scheme()), true);
    // An authority is followed by an empty path or one that starts with '/'; a parser that stopped early in
    // the port ("h:12x/") leaves the rest behind as a path that does not.
    if (url.has_authority() && !url.encoded_path().empty() && url.encoded_path().front() != '/')
        return fail(BadPort);
    if (url.has_authority()) {
        if (url.has_userinfo()) uri.m_userInfo = NormalizeEscapes(ToStd(url.encoded_userinfo()));
        // An IPv6 address is printed anew from its parsed value, so different spellings of one
        // address give the same host. The brackets stay part of the host.
        if (url.host_type() == boost::urls::host_type::ipv6)
            uri.m_host = "[" + url.host_ipv6_address().to_string() + "]";
        else
            uri.m_host = NormalizeEscapes(ToStd(url.encoded_host_and_port()), true);
        if (url.host_type() != boost::urls::host_type::ipv6 && url.has_port())
            uri.m_host.resize(uri.m_host.size() - url.port().size() - 1);
        // A colon with nothing after it counts as no port, and the scheme's default applies.
        if (url.has_port() && !url.port().empty()) {
            auto port = url.port();
            int value = 0;
            auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
            // Catches numbers too large for int as well as those above 65535.
            if (ec != std::errc() || end != port.data() + port.size() || value > 65535) return fail(BadPort);
            uri.m_port = value;
            uri.m_explicitPort = true;
        }
    }
    // Also refuses "http:x", which has no authority and therefore no host.
    if (NeedsHost(uri.m_scheme) && uri.m_host.empty()) return fail(BadHostname);
    if (!uri.m_explicitPort) uri.m_port = DefaultPort(uri.m_scheme);

    uri.m_path = NormalizeEscapes(ToStd(url.encoded_path()));
    // Escapes are normalized first, so encoded dots count as dots: "/a/%2E%2E/b" becomes "/a/../b"
    // and then "/b". Paths without a leading slash, as in "mailto:" URIs, are left as they are.
    if (uri.m_path.starts_with('/')) uri.m_path = RemoveDotSegments(uri.m_path);
    if (uri.m_path.empty() && url.has_authority()) uri.m_path = "/";
    // The stored query and fragment include their '?' or '#', so the parts can be joined as they
    // are, and a bare '?' is kept.
    if (url.has_query()) uri.m_query = "?" + NormalizeEscapes(ToStd(url.encoded_query()));
    if (url.has_fragment()) uri.m_fragment = "#" + NormalizeEscapes(ToStd(url.encoded_fragment()));

    std::string& full = uri.m_absoluteUri;
    full = uri.m_scheme + ":";
    if (url.has_authority()) {
        full += "//";
        if (url.has_userinfo()) full += uri.m_userInfo + "@";
        full += uri.Authority();
    }
    full += uri.m_path + uri.m_query + uri.m_fragment;
    return uri;
}

Uri::Uri(const Uri& baseUri, std::string_view relativeUri) {
    auto resolved = TryCreate(baseUri, relativeUri);
    if (!resolved) throw UriFormatException(std::string(FormatNotDetermined));
    *this = std::move(*resolved);
}

// Passes on the original text, so a second Uri that is itself absolute simply replaces the base.
Uri::Uri(const Uri& baseUri, const Uri& relativeUri)
    : Uri(baseUri, std::string_view(relativeUri.m_original)) {}

std::optional<Uri> Uri::TryCreate(const Uri& baseUri, std::string_view relativeUri) {
    // A relative base throws even in this Try form; only a reference that cannot be parsed or
    // resolved gives an empty result.
    if (!baseUri.m_isAbsolute)
        throw ArgumentOutOfRangeException("baseUri", std::string(RelativeNotSupported));
    std::string_view trimmed = TrimAsciiWhiteSpace(relativeUri);
    if (HasScheme(trimmed)) return TryCreate(trimmed, UriKind::Absolute);

    std::string escaped = EscapeLoose(trimmed);
    auto reference = boost::urls::parse_relative_ref(escaped);
    if (!reference) return std::nullopt;
    auto base = boost::urls::parse_uri(baseUri.m_absoluteUri);
    if (!base) return std::nullopt;
    boost::urls::url target;
    if (!boost::urls::resolve(*base, *reference, target)) return std::nullopt;
    auto result = TryCreate(ToStd(target.buffer()), UriKind::Absolute);
    // The caller never typed the combined text, so the normalized form serves as the original.
    if (result) result->m_original = result->m_absoluteUri;
    return result;
}

void Uri::RequireAbsolute() const {
    if (!m_isAbsolute) throw InvalidOperationException(std::string(RelativeNotSupported));
}

const std::string& Uri::Scheme() const {
    RequireAbsolute();
    return m_scheme;
}

const std::string& Uri::Host() const {
    RequireAbsolute();
    return m_host;
}

int32_t Uri::Port() const {
    RequireAbsolute();
    return m_port;
}

bool Uri::IsDefaultPort() const {
    RequireAbsolute();
    // A URI without an explicit port counts as default even for a scheme with no known port, which
    // keeps Authority from printing ":-1".
    return !m_explicitPort || m_port == DefaultPort(m_scheme);
}

std::string Uri::Authority() const {
    RequireAbsolute();
    if (IsDefaultPort()) return m_host;
    return m_host + ":" + std::to_string(m_port);
}

const std::string& Uri::UserInfo() const {
    RequireAbsolute();
    return m_userInfo;
}

const std::string& Uri::AbsolutePath() const {
    RequireAbsolute();
    return m_path;
}

const std::string& Uri::Query() const {
    RequireAbsolute();
    return m_query;
}

const std::string& Uri::Fragment() const {
    RequireAbsolute();
    return m_fragment;
}

std::string Uri::PathAndQuery() const {
    RequireAbsolute();
    return m_path + m_query;
}

const std::string& Uri::AbsoluteUri() const {
    RequireAbsolute();
    return m_absoluteUri;
}

bool Uri::IsLoopback() const {
    RequireAbsolute();
    // Parse has already lowered the host, so a plain comparison is enough.
    if (m_host == "localhost") return true;
    if (m_host.size() > 2 && m_host.front() == '[' && m_host.back() == ']') {
        // The address parser takes the text without the brackets that the host carries.
        auto address = boost::urls::parse_ipv6_address(std::string_view(m_host).substr(1, m_host.size() - 2));
        return address && address->is_loopback();
    }
    auto address = boost::urls::parse_ipv4_address(m_host);
    return address && (address->to_uint() >> 24) == 127;
}

std::string Uri::ToString() const {
    // The text is meant for reading: "%20" shows as a space and "%C3%A9" as 'é'.
    if (!m_isAbsolute) return m_original;
    // Escapes of delimiters, '%' and control characters stay: decoding them would change what the text means.
    return Unescape(m_absoluteUri, [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F ||
               std::string_view(":/?#[]@!$&'()*+,;=%").find(c) != std::string_view::npos;
    });
}

// Meant for a single component, since delimiters are escaped as well: "a/b" becomes "a%2Fb".
// Non-ASCII text is escaped byte by byte.
std::string Uri::EscapeDataString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (IsUnreserved(c))
            out += c;
        else
            AppendEscaped(out, static_cast<unsigned char>(c));
    }
    return out;
}

std::string Uri::UnescapeDataString(std::string_view text) {
    // Keeps no ASCII escape, so "%2F" and "%25" are decoded too. A '+' is not turned into a space,
    // and escapes that do not form valid UTF-8 stay.
    return Unescape(text, [](char) { return false; });
}

bool operator==(const Uri& a, const Uri& b) {
    if (a.m_isAbsolute != b.m_isAbsolute) return false;
    if (!a.m_isAbsolute) return a.m_original == b.m_original;
    auto withoutFragment = [](const Uri& uri) {
        return std::string_view(uri.m_absoluteUri)
            .substr(0, uri.m_absoluteUri.size() - uri.m_fragment.size());
    };
    return withoutFragment(a) == withoutFragment(b);
}

} // namespace vt
