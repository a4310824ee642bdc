#pragma once

// HTTP header collections: names compared without regard to case, several values per name, kept in the
// order they were first added.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vt::http {

// "text/plain; charset=utf-8" as its parts.
struct MediaTypeHeaderValue {
    std::string MediaType;
    std::optional<std::string> CharSet;

    // Reads "type/subtype; charset=x; ..." (other parameters are ignored); empty media type when unreadable.
    static MediaTypeHeaderValue Parse(std::string_view text);
    std::string ToString() const;
};

// "Bearer abc" as its parts.
struct AuthenticationHeaderValue {
    std::string Scheme;
    std::optional<std::string> Parameter;

    std::string ToString() const { return Parameter ? Scheme + " " + *Parameter : Scheme; }
};

class HttpHeaders {
public:
    using Entry = std::pair<std::string, std::vector<std::string>>;

    virtual ~HttpHeaders() = default;

    // Adds a value; a name or value holding CR, LF or NUL throws ArgumentException (header injection).
    void Add(std::string_view name, std::string_view value);
    void Add(std::string_view name, const std::vector<std::string>& values);
    // Adds unless the name or value is malformed; false then.
    bool TryAddWithoutValidation(std::string_view name, std::string_view value);
    bool Remove(std::string_view name);
    bool Contains(std::string_view name) const;
    // Throws InvalidOperationException "The given header was not found." when absent.
    const std::vector<std::string>& GetValues(std::string_view name) const;
    const std::vector<std::string>* TryGetValues(std::string_view name) const;
    // The values joined with ", ", or nothing when absent.
    std::optional<std::string> GetJoined(std::string_view name) const;
    void Clear() { m_entries.clear(); }

    std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_entries.end(); }
    size_t Count() const { return m_entries.size(); }

private:
    std::vector<Entry>::iterator Find(std::string_view name);
    std::vector<Entry>::const_iterator Find(std::string_view name) const;

    std::vector<Entry> m_entries;
};

class HttpRequestHeaders : public HttpHeaders {
public:
    std::optional<AuthenticationHeaderValue> Authorization() const;
    // An empty optional removes the header.
    void SetAuthorization(std::optional<AuthenticationHeaderValue> value);
};

using HttpResponseHeaders = HttpHeaders;

class HttpContentHeaders : public HttpHeaders {
public:
    std::optional<MediaTypeHeaderValue> ContentType() const;
    // An empty optional removes the header.
    void SetContentType(std::optional<MediaTypeHeaderValue> value);
    std::optional<int64_t> ContentLength() const;

    // Whether a header name belongs with the content (Content-Type, Content-Length, ...) rather than the
    // message.
    static bool IsContentHeader(std::string_view name);
};

} // namespace vt::http
