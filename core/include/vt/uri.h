#pragma once

// Uniform resource identifiers: parsing, normalised parts and RFC 3986 resolution against a base.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vt {

enum class UriKind {
    RelativeOrAbsolute = 0,
    Absolute = 1,
    Relative = 2,
};

// An absolute or relative URI. Absolute URIs are held in their normalised form (lower-case scheme and
// host, upper-case percent escapes, unreserved characters unescaped, dot segments removed); the parts
// below read from that form. Reading a part of a relative URI throws InvalidOperationException, as only
// the original text of a relative URI means anything on its own.
class Uri {
public:
    // Parses an absolute URI; throws UriFormatException when the text is not one.
    explicit Uri(std::string_view text);
    // Parses a URI of the given kind; throws UriFormatException when the text is not one.
    Uri(std::string_view text, UriKind kind);
    // Resolves a reference against an absolute base (RFC 3986 section 5). A base whose path does not end
    // in '/' loses its last segment, so "http://h/api" + "x" is "http://h/x".
    Uri(const Uri& baseUri, std::string_view relativeUri);
    Uri(const Uri& baseUri, const Uri& relativeUri);

    static std::optional<Uri> TryCreate(std::string_view text, UriKind kind);
    static std::optional<Uri> TryCreate(const Uri& baseUri, std::string_view relativeUri);

    bool IsAbsoluteUri() const noexcept { return m_isAbsolute; }

    const std::string& Scheme() const;
    const std::string& Host() const;
    // The explicit port, else the scheme's default, else -1.
    int32_t Port() const;
    bool IsDefaultPort() const;
    // The host, plus ":port" when the port is not the scheme's default.
    std::string Authority() const;
    // "user:password" without the '@', empty when absent.
    const std::string& UserInfo() const;
    const std::string& AbsolutePath() const;
    // With the leading '?', empty when absent.
    const std::string& Query() const;
    // With the leading '#', empty when absent.
    const std::string& Fragment() const;
    std::string PathAndQuery() const;
    const std::string& AbsoluteUri() const;
    // The text as given when the URI was made (relative URIs give back exactly this).
    const std::string& OriginalString() const noexcept { return m_original; }
    bool IsLoopback() const;

    // The shown form: the normalised URI with escapes of printable characters decoded; a relative URI
    // shows its original text.
    std::string ToString() const;

    // Percent-escapes every byte but the unreserved characters (letters, digits, "-._~").
    static std::string EscapeDataString(std::string_view text);
    // Decodes percent escapes; escapes that do not decode to valid UTF-8 are left as they are.
    static std::string UnescapeDataString(std::string_view text);

    // Absolute URIs compare by their normalised form without the fragment; relative ones by their text.
    friend bool operator==(const Uri& a, const Uri& b);

private:
    Uri() = default;
    void RequireAbsolute() const;
    static std::optional<Uri> Parse(std::string_view text, UriKind kind, std::string* error);

    std::string m_original;
    bool m_isAbsolute = false;
    std::string m_scheme;
    std::string m_userInfo;
    std::string m_host;
    int32_t m_port = -1;
    bool m_explicitPort = false;
    std::string m_path;
    std::string m_query;
    std::string m_fragment;
    std::string m_absoluteUri;
};

} // namespace vt
